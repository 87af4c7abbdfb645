#pragma once

#include <QString>

// Where this checkout, its build folder and the helper executables the tests start lie, read at
// run time from "build-tree.ini", which the build writes beside the test executables. No compile
// line carries a path of the clone, so the compiler cache serves every test object to a clone
// in any other folder.
class BuildTree {
public:
    // The path named `key` in that file: "source" (the checkout), "build" (the build folder),
    // "cmake" (the CMake program), or a helper executable's target name. Empty when unknown.
    static QString path(const QString& key);
};
