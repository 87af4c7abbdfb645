#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// Runs each setting of a benchmark in a process of its own, started from the same executable
// with "--setting NAME": a setting whose work runs past its bound ends its own process (see
// WallBound) without taking the other settings with it. The parent passes on each child's
// standard output and error; a child still running `hardBoundSeconds` after it started is
// killed and its setting said to be over. Each child keeps its temporary files in a folder the
// parent makes inside `scratchIn` (the temporary path when empty) and removes once the child
// has ended, however it ended.
namespace SettingProcesses {

// The setting this process is to run, when it is such a child.
std::optional<QString> settingOf(int argc, char** argv);

// Runs every setting in turn, in the parent (a QCoreApplication exists); 0 when every child
// ended with 0.
int runEach(const QStringList& settings, int hardBoundSeconds, const QString& scratchIn = QString());

} // namespace SettingProcesses
