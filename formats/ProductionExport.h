#pragma once

#include "ExportHook.h"
#include "FreData.h"
#include "OptionData.h"
#include "TransferPlan.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>

class MemoryImage;

// The production data export for the factory's tuning equipment: the channels and settings
// re-encoded into a cleared memory image, a map of the 16-byte blocks the encoders produced,
// and a nine-column table of the exported channels, written together as one ".EPM" text
// file. No widgets: the export dialog and the tests drive it alike.
class ProductionExport : public ExportHook {
public:
    static constexpr int Columns = 9;
    static constexpr int MaxCells = 4096;
    static constexpr int ItemCount = 12;
    static constexpr int ChannelsItem = 0;
    static constexpr int SettingsItem = 4;
    using Items = std::array<std::int16_t, ItemCount>;

    enum class Result { Ok, ChannelsFailed, SettingsFailed };

    // offText is the language's "off" text (key 1755) that the tone columns show.
    ProductionExport(const Items &items, QString offText);

    // Clears image, block map and table, then encodes the channels and the settings the way
    // a write does, recording what the chosen items ask for. On failure the image is as far
    // as the failing encoder got and nothing should be written.
    Result run(const ChannelTable &channels, const OptionData &option, MemoryImage &image);

    int rowCount() const { return m_rows; }
    const QStringList &cells() const { return m_cells; }
    const TransferPlan &blockMap() const { return m_blockMap; }

    // The file: "rows,9", then every cell in double quotes, the 1024 block-map entries and
    // the 16384 image bytes, one per line, each line ended by CR LF. The Chinese column
    // labels are written in GBK, the code page the factory's equipment reads.
    static QByteArray FileBytes(int rows, const QStringList &cells, const TransferPlan &blockMap,
                                const MemoryImage &image);
    QByteArray fileBytes(const MemoryImage &image) const;
    // Writes the whole file or nothing: an existing file is replaced only once the new one
    // is complete.
    bool writeFile(const QString &path, const MemoryImage &image) const;

    // One table row: the nine cells "label|value" of a channel record.
    static QStringList ChannelRow(const FreData &channel, int firstAdjust, int secondAdjust,
                                  const QString &offText);

    bool wantsChannels() const override { return m_items[ChannelsItem] != 0; }
    bool wantsSettings() const override { return m_items[SettingsItem] != 0; }
    void markBlock(int start, int length) override;
    void addChannelRow(const FreData &channel) override;

private:
    Items m_items;
    QString m_offText;
    TransferPlan m_blockMap;
    QStringList m_cells;
    int m_rows = 0;
};
