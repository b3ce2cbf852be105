/*
 * Fixed interface texts, each kept as a UTF-8 pair of English and Chinese, plus two English-only
 * texts for the data-file checks. Callers choose a side at run time through TextPair::text.
 * Because the pairs are inline constexpr, each one is a single object shared by every translation
 * unit that includes this header, and none needs start-up work.
 */
#pragma once

#include <QString>

// A message the program itself holds in both languages; the language index picks one.
struct TextPair {
    const char *english;
    const char *chinese;
    // Only index 2 selects the Chinese side. Every other value, including negative or out-of-range
    // ones, falls back to English. Each call decodes the literal into a new QString.
    QString text(int languageIndex) const {
        return QString::fromUtf8(languageIndex == 2 ? chinese : english);
    }
};

namespace Msg {
inline constexpr TextPair ReadTitle{"Read data from radio", "从对讲机读取数据"};
inline constexpr TextPair WriteTitle{"Write data to radio", "向对讲机写入数据"};
inline constexpr TextPair ProgressLabel{"Completion percentage:", "完成进度:"};
// The confirm texts carry a CRLF inside the message itself, so the dialog shows the question on a
// second line.
inline constexpr TextPair ReadConfirm{"Read data from radio.\r\nDo you wish continue?",
                                      "从对讲机读取数据。\r\n是否继续？"};
inline constexpr TextPair WriteConfirm{"Write data to radio.\r\nDo you wish continue?",
                                       "向对讲机写入数据。\r\n是否继续？"};
inline constexpr TextPair ModelMismatch{"Model type is wrong. Overwrite?", "机型类型错误。"};
inline constexpr TextPair VersionMismatch{"Version is wrong. Overwrite?", "版本错误。"};
inline constexpr TextPair BandMismatch{"Frequencys is wrong!", "频段类型错误！"};
inline constexpr TextPair NewConfirm{"All data will be cleared.", "所有数据将被清空。"};
inline constexpr TextPair FileError{"file error.", "文件错误。"};
inline constexpr TextPair SaveConfirm{"file will be Overwrite,Continue?",
                                      "文件将被覆盖，是否继续？"};
inline constexpr TextPair ModifiedData{"File has been modify,save it now?",
                                       "当前文件已被修改，是否现在保存？"};
inline constexpr TextPair FilterPrefix{"Data File", "数据文件"};
inline constexpr TextPair BandChangeConfirm{"Frequency data will be cleared.",
                                            "频率数据将被清除。"};
inline constexpr TextPair WarningTitle{"Warning", "警告"};
inline constexpr TextPair Close{"&Close", "关闭(&C)"};
inline constexpr TextPair Help{"&Help", "帮助(&H)"};
// Shown where no language file can be read at all.
inline constexpr TextPair LanguageFileMissing{"Language file not found:", "找不到语言文件："};

// English only, as the data-file checks have always shown them.
inline constexpr const char *FileModelError = "File Model Error";
// These are plain pointers rather than TextPair, so they have no text() and read the same in
// either language.
inline constexpr const char *FileVersionError = "File Versuion Error";
} // namespace Msg
