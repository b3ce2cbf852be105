#pragma once

#include "DealerLayout.h"

#include <QStringList>

// The dealer tool's codec of the dealer block (its layout is named in DealerLayout.h): each
// text field as the tool's edit box shows it.
namespace SetO {

// A text field: the bytes before the first 0x00 or 0xFF, trailing blanks removed.
QString DealerText(const DealerBlock &block, int offset, int length);

QString ModelTextOf(const DealerBlock &block);

DealerInfo DecodeDealerBlock(const DealerBlock &block);
// Writes what the tool owns: the band code, the band-set bit (every other bit of the flag
// byte kept), the password and the four dealer fields. Nothing else is touched.
void EncodeDealerBlock(const DealerInfo &info, DealerBlock &block);

// The record before any read. Its production date is written as radios hold their dates
// (2024-06-15), so that the box shows one form of date before and after a read.
DealerInfo InfoBeforeRead(const QDate &today);

// "Talvora UHF" for the expected model, else the trimmed text itself.
QString ModelDisplayName(const QString &modelText);

// The band texts in band-code order.
const QStringList &BandTexts();

} // namespace SetO
