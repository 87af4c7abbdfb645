#include "support/SettingProcesses.h"

#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <cstdio>

namespace {

const char* const kSettingOption = "--setting";

} // namespace

std::optional<QString> SettingProcesses::settingOf(int argc, char** argv) {
    for (int i = 1; i + 1 < argc; ++i) {
        if (qstrcmp(argv[i], kSettingOption) == 0)
            return QString::fromLocal8Bit(argv[i + 1]);
    }
    return std::nullopt;
}

int SettingProcesses::runEach(const QStringList& settings, int hardBoundSeconds, const QString& scratchIn) {
    const QString pattern = QDir(scratchIn.isEmpty() ? QDir::tempPath() : scratchIn)
                                .filePath(QCoreApplication::applicationName() + QStringLiteral("-XXXXXX"));
    int status = 0;
    for (const QString& setting : settings) {
        QTemporaryDir scratch(pattern);
        if (!scratch.isValid()) {
            std::printf("bench %s: failed, no folder for its files in %s\n", qPrintable(setting),
                        qPrintable(pattern));
            status = 1;
            continue;
        }
        QProcess child;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("TMPDIR"), scratch.path());
        child.setProcessEnvironment(environment);
        child.setProcessChannelMode(QProcess::ForwardedChannels);
        child.start(QCoreApplication::applicationFilePath(), {QString::fromLatin1(kSettingOption), setting});
        if (!child.waitForStarted()) {
            std::printf("bench %s: failed, its process does not start\n", qPrintable(setting));
            status = 1;
            continue;
        }
        if (!child.waitForFinished(hardBoundSeconds * 1000)) {
            child.kill();
            child.waitForFinished();
            std::printf("bench %s: over, still running after %d s and ended by force\n", qPrintable(setting),
                        hardBoundSeconds);
            status = 1;
        } else if (child.exitStatus() != QProcess::NormalExit) {
            std::printf("bench %s: failed, its process crashed\n", qPrintable(setting));
            status = 1;
        } else if (child.exitCode() != 0) {
            status = 1;
        }
        std::fflush(stdout);
    }
    return status;
}
