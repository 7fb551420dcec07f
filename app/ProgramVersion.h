#pragma once

// The version of this build: the project's version from CMakeLists.txt and
// the build number from the cache variable QUENDRIX_BUILD_NUMBER (0 unless
// the build sets it). Only the small generated source behind this header
// changes with them, so a new build number recompiles one file.
struct ProgramVersion
{
    int major = 0;
    int minor = 0;
    int patch = 0;
    int build = 0;
};

ProgramVersion CurrentProgramVersion();
