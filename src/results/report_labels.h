#pragma once
// The labels of an archived report's text, written by the compile and read back
// by the report reader. One home for both: a label changed on one side only
// would make every new report unreadable, or every old one.
#include <array>
#include <cstddef>

namespace results::labels {

inline constexpr const char* kTitleLine =
    "--------------------- Framewise RESULTS ---------------------";
inline constexpr const char* kFile = "      FILE:  ";
inline constexpr const char* kStart = "START TIME:  ";
inline constexpr const char* kComment = "   COMMENT:  ";
inline constexpr const char* kSetup = "BENCHMARK SETUP:  ";
inline constexpr const char* kRule = "----------------";
inline constexpr const char* kDemo = "           DEMO:  ";
inline constexpr const char* kLevels = "  CFG FILES RUN:  ";
inline constexpr const char* kResolutions = "RESOLUTIONS RUN:  ";
inline constexpr const char* kRuns = " NUMBER OF RUNS:  ";
inline constexpr const char* kTimes = " times.";
// Between a result line's figures and their average.
inline constexpr const char* kAverage = "  AVERAGE FPS: ";
// The resolutions line breaks after this many names.
inline constexpr std::size_t kResolutionsPerLine = 5;
// The heading of each detail level's block, in the order of the levels.
inline constexpr std::array<const char*, 4> kLevelHeaders{
    "NORMAL Configuration File Settings:", "HIGH Configuration File Settings:",
    "MAX Configuration File Settings:", "CUSTOM Configuration File Settings:"};

} // namespace results::labels
