#pragma once

#include <QString>
#include <QStringList>
#include <array>

class Language;

// The texts the channel grid shows and its in-cell lists offer, in the current language.
// Rendering and editing use the same lists, so a stored position always shows the entry the
// editor would choose for it.
struct ChannelTexts {
    // The listings' captions: the label column's first, then each channel field's in the
    // order of the model's ChannelField (ChannelFieldHeader reads them by field), then the
    // grid's empty filler; two-part captions are two lines.
    std::array<QString, 15> headers;

    QStringList bandwidthAll;  // all three bandwidths; positions are `Bandwidth` values
    QStringList bandwidthEdit; // what the bandwidth editor offers (12.5 and 25 kHz)
    QStringList power;
    QStringList busyLock;
    QStringList txBan;
    QStringList scanAdd;
    QStringList reverse;
    QStringList net;
    QStringList codeType;
    QStringList sqlCon;
    QString offText; // the common "off" of the tone columns

    // Reads every text from the language file.
    void Load(const Language &language);

    // What a bandwidth list offers where `held` (`Bandwidth` values) are kept: the editor's
    // entries, and the entry of each held value the editor has none for, in bandwidthAll's
    // order, so that such a value shows and can be kept. Out-of-range values have no entry.
    QStringList bandwidthChoices(const QList<int> &held) const;

    // 000N .. 777N, then 000I .. 777I: position = polarity * 512 + code.
    static const QStringList &DcsList();
};
