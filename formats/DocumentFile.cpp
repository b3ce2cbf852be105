/*
 * Joins ProgramData to DataFile. Open and Save turn failures into messages through FileMessages
 * and change the data only on success. ReadInitialData finds the initial data that ResetToNew and
 * ChangeBand start from.
 */
#include "DocumentFile.h"

#include "ChannelTableEditor.h"
#include "FileMessages.h"

#include <QFileInfo>

namespace DocumentFile {

DataFile::Error Open(ProgramData &data, const QString &path, QString *message) {
    const auto r = DataFile::ReadFile(path);
    if (r.error != DataFile::Error::None) {
        if (message)
            *message = FileMessages::OpenFailure(r, path, data.language);
        return r.error;
    }
    // Reached only after ReadFile reported no error, so a refused file leaves the data as it was.
    data.AdoptOpenedFile(r.contents.header, r.contents.channels, path);
    return DataFile::Error::None;
}

bool Save(ProgramData &data, const QString &path, QString *message) {
    QString reason;
    if (!DataFile::WriteFile(path, data.currentHeaderForFile(), data.channels, &reason)) {
        if (message)
            *message = FileMessages::WriteFailure(reason, data.language);
        return false;
    }
    // Marked as saved only after the whole write and commit have succeeded.
    data.MarkSaved(path);
    return true;
}

InitialData ReadInitialData(const QString &programDir, int bandCode) {
    const QString dir = programDir + QStringLiteral("/Init/");
    // Example: band 3 looks for Init/<model>_3.dat in the program folder.
    const QString own =
        dir + QStringLiteral("%1_%2.dat").arg(QLatin1String(ModelIdentifier)).arg(bandCode);
    if (QFileInfo::exists(own)) {
        const auto r = DataFile::ReadFile(own);
        // A damaged file of the band's own gives empty initial data, not band 2's header.
        if (r.error != DataFile::Error::None)
            return {};
        return {r.contents.header, r.contents.channels};
    }
    return {
        DataFile::ReadHeader(dir + QStringLiteral("%1_2.dat").arg(QLatin1String(ModelIdentifier))),
        std::nullopt};
}

void ResetToNew(ProgramData &data) {
    data.ResetToNew(ReadInitialData(data.programDir(), data.bandCode));
}

DataChange ChangeBand(ProgramData &data, int bandCode) {
    return data.editor().ChangeBand(bandCode, ReadInitialData(data.programDir(), bandCode));
}

} // namespace DocumentFile
