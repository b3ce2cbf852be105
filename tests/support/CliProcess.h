#pragma once

#include "BuildFolder.h"

#include <QProcess>
#include <QString>
#include <QStringList>

// talvora-cli of the build as a child process, on the build's data, in English.
struct CliResult {
    int status = -1; // -2: it crashed
    QString out;
    QString err;
};

inline CliResult RunTalvoraCli(QStringList args) {
    const QString bin = binDir();
    QProcess p;
    args << QStringLiteral("--home") << bin << QStringLiteral("--lang") << QStringLiteral("en");
    p.start(bin + QStringLiteral("/talvora-cli"), args);
    CliResult r;
    if (!p.waitForStarted(10000))
        return r;
    // Generous: a failed run costs at most a few budgets of 300 ms.
    if (!p.waitForFinished(180000)) {
        p.kill();
        p.waitForFinished(5000);
        r.err = QStringLiteral("talvora-cli did not finish");
        return r;
    }
    r.status = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -2;
    r.out = QString::fromUtf8(p.readAllStandardOutput());
    r.err = QString::fromUtf8(p.readAllStandardError());
    return r;
}
