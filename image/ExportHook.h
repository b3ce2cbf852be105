#pragma once

#include "FreData.h"

// Lets the production-data export watch an encode: which image blocks it filled and which
// memory channels it wrote. Encoders call it only when one is given.
class ExportHook {
public:
    virtual ~ExportHook() = default;
    virtual bool wantsChannels() const = 0;
    virtual bool wantsSettings() const = 0;
    virtual void markBlock(int start, int length) = 0;
    virtual void addChannelRow(const FreData &channel) = 0;
};
