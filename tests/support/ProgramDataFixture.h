#pragma once

// Program data as the build lays out the program folder, for tests of the core and of the
// dialogs alike.

#include "BuildFolder.h"
#include "DocumentFile.h"
#include "ProgramData.h"

#include <QTest>
#include <initializer_list>
#include <memory>

// The value of a data column inside an expression (QFETCH declares a variable).
#define FETCHED(Type, name) (*static_cast<Type *>(QTest::qData(#name, ::qMetaTypeId<Type>())))

namespace ProgramDataFixture {

using ::binDir;

inline std::unique_ptr<ProgramData> makeData(int languageIndex = Language::English) {
    auto data = std::make_unique<ProgramData>(binDir());
    data->language.setIndex(languageIndex);
    DocumentFile::ResetToNew(*data);
    return data;
}

// Exactly the given memory channels in use (the VFO stays as it is).
inline void useChannels(ProgramData &data, std::initializer_list<int> numbers) {
    for (int i = 1; i < ChannelCount; ++i)
        data.channels[i].Used = 0;
    for (int n : numbers)
        data.channels[n].Used = 1;
}

} // namespace ProgramDataFixture
