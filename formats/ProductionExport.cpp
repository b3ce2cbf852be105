/*
 * Builds a production export file from a channel table. run encodes the radio image and passes
 * this object to EncodeRadioImage; markBlock and addChannelRow gather the block map, the cells and
 * the row count. fileBytes then writes these as text: the row and column counts, each cell in
 * quotes, one 1 or 0 for each transfer unit, and one number for each image byte. The text is
 * encoded as GBK, or as UTF-8 when that fails. run must come first, so that the gathered state
 * belongs to the image that is written.
 */
#include "ProductionExport.h"
#include "WriteImage.h"

#include "ChannelCodec.h"
#include "Gbk.h"
#include "MemoryImage.h"
#include "SettingsCodec.h"
#include "TextHelpers.h"

#include <QSaveFile>

ProductionExport::ProductionExport(const Items &items, QString offText)
    : m_items(items), m_offText(std::move(offText)) {}

ProductionExport::Result ProductionExport::run(const ChannelTable &channels,
                                               const OptionData &option, MemoryImage &image) {
    // The state is cleared so that a second run does not add onto the rows and marks of the first.
    m_blockMap.clear();
    m_cells.clear();
    m_rows = 0;
    // The transfer plan the encoders fill is a write's business; the export keeps its own.
    TransferPlan plan;
    switch (EncodeRadioImage(channels, option, image, plan, this)) {
    case EncodeFailure::Channels:
        return Result::ChannelsFailed;
    case EncodeFailure::Settings:
        return Result::SettingsFailed;
    case EncodeFailure::None:
        break;
    }
    return Result::Ok;
}

void ProductionExport::markBlock(int start, int length) {
    m_blockMap.MarkUnits(start, length, TransferPlan::Main);
}

void ProductionExport::addChannelRow(const FreData &channel) {
    // A row goes in only when all of its Columns cells fit, so the table never ends with part of a
    // row.
    if (m_cells.size() + Columns > MaxCells)
        return; // a full table takes no more rows (199 channels use 1791 cells)
    // With -1 for both adjustments, both IDs show ChNo minus one: ChNo 5 gives "4".
    m_cells += ChannelRow(channel, -1, -1, m_offText);
    ++m_rows;
}

QStringList ProductionExport::ChannelRow(const FreData &c, int firstAdjust, int secondAdjust,
                                         const QString &offText) {
    auto cell = [](const char *label, const QString &value) {
        return QString::fromUtf8(label) + QLatin1Char('|') + value;
    };
    // Values 0 and 1 pick the first two labels; any other value picks the third. Bandwidth follows
    // the same rule.
    const char *power = c.Power == 0 ? "低" : c.Power == 1 ? "中" : "高";
    const char *width = c.Bandwidth == 0 ? "窄带" : c.Bandwidth == 1 ? "中带" : "宽带";
    return {
        cell("显示信道ID", QString::number(c.ChNo + firstAdjust)),
        cell("通信信道ID", QString::number(c.ChNo + secondAdjust)),
        cell("接收频率", FormatRxFreq(c.RxFreq)),
        cell("发射频率", TxFromRx(c.ShiftDir, c.Offset, c.RxFreq)),
        cell("解码", ToneText(c.RxToneType, c.RxCtcss, c.RxDcs, c.RxDcsInv, offText)),
        cell("编码", ToneText(c.TxToneType, c.TxCtcss, c.TxDcs, c.TxDcsInv, offText)),
        cell("功率", QString::fromUtf8(power)),
        cell("宽窄带", QString::fromUtf8(width)),
        cell("可选信令", QStringLiteral("Off")),
    };
}

QByteArray ProductionExport::FileBytes(int rows, const QStringList &cells,
                                       const TransferPlan &blockMap, const MemoryImage &image) {
    QString text;
    // The reservation is an estimate of the text's length: about 24 characters per cell and 5 per
    // number line.
    text.reserve(cells.size() * 24 + (TransferPlan::UnitCount + MemoryImage::Size) * 5 + 16);
    const QLatin1String eol("\r\n");
    text += QString::number(rows) + QLatin1Char(',') + QString::number(Columns) + eol;
    for (const QString &cell : cells)
        text += QLatin1Char('"') + cell + QLatin1Char('"') + eol;
    for (int unit = 0; unit < TransferPlan::UnitCount; ++unit)
        text += QString::number(blockMap.mark(unit) != TransferPlan::None ? 1 : 0) + eol;
    for (int offset = 0; offset < MemoryImage::Size; ++offset)
        text += QString::number(image.at(offset)) + eol;

    // GBK is used when Gbk::Encode gives bytes; otherwise the same text is written as UTF-8.
    if (std::optional<QByteArray> bytes = Gbk::Encode(text))
        return *bytes;
    return text.toUtf8();
}

QByteArray ProductionExport::fileBytes(const MemoryImage &image) const {
    return FileBytes(m_rows, m_cells, m_blockMap, image);
}

bool ProductionExport::writeFile(const QString &path, const MemoryImage &image) const {
    // An empty path fails before any file is created.
    if (path.isEmpty())
        return false;
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    const QByteArray bytes = fileBytes(image);
    // A short write cancels the save, so whatever file was already at the path is left unchanged.
    if (file.write(bytes) != bytes.size()) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}
