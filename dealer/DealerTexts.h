/*
 * Holds the dealer tool's fixed texts as pairs of English and Chinese strings, plus the window
 * caption and one text that has only a Chinese form. In the button texts, the letter after & is
 * the keyboard accelerator, as Qt marks mnemonics.
 */
#pragma once

#include "Messages.h"

// The dealer tool's own texts, English and Chinese.
namespace SetOText {
inline constexpr const char *WindowCaption = "Talvora_SetO";

// These are the messages the tool shows after opening a port, reading or writing, and the captions
// of the buttons on its questions.
inline constexpr TextPair CannotOpenPort{"Cannot Open Communication Port.", "无法打开串口。"};
inline constexpr TextPair CommunicationError{"Communication Error!", "通讯错误!"};
inline constexpr TextPair ModelTypeError{"Model Type Error!", "机型错误!"};
inline constexpr TextPair ReadComplete{"Read Complete!", "读取完成!"};
inline constexpr TextPair WriteComplete{"Write Complete!", "写入完成!"};
inline constexpr TextPair BandQuestion{"Frequencys is different. Overwrite?",
                                       "频段类型不同。是否覆盖？"};
inline constexpr TextPair OkButton{"OK", "确定"};
inline constexpr TextPair CancelButton{"Cancel", "取消"};
// UnknownSystem has a single form and no English pair.
inline constexpr const char *UnknownSystem = "未知操作系统";

inline constexpr TextPair Read{"&Read", "读出(&R)"};
inline constexpr TextPair Write{"&Write", "写入(&W)"};
inline constexpr TextPair Exit{"E&xit", "退出(&X)"};
inline constexpr TextPair AreaCode{"Area Code", "销售区号"};
inline constexpr TextPair ComPort{"Com Port:", "串口选择:"};
inline constexpr TextPair RadioSetting{"Radio Setting", "机器设置"};
inline constexpr TextPair DealerInformation{"Dealer Information", "经销商信息"};
inline constexpr TextPair Factory{"Factory", "工厂模式"};
inline constexpr TextPair BandSet{"Band Set", "频段设置"};

// Captions of Label1(0..14), by index.
inline constexpr TextPair Label1[15] = {
    {"Radio Type", "机型"},
    {"Frequency", "频段"},
    {"Serial Number", "序列号"},
    {"Producted Date", "出厂日期"},
    {"Maintained Date", "维修日期"},
    {"Maintained Description", "维修原因"},
    {"MCU Version", "MCU版本"},
    {"Manufacture Code", "生产批号"},
    {"User Code", "客户代码"},
    {"Dealer Code", "经销商代码"},
    {"Stock Date", "入库时间"},
    {"Sell Date", "销售时间"},
    {"Seller", "经手人"},
    {"Program PassWord", "编程密码"},
    {"FW Version", "固件版本"},
};
} // namespace SetOText
