#pragma once
// The worked example every compile test starts from: the benchmark of
// tests/data/results/worked_con3, its report's name, the closing message of its
// Generate Results, and the figures the stand-in game plays to make it again.
#include <string>

namespace testing_support::worked {

inline const std::string kReportName = "FRWb_120426_193005.txt";
inline const std::string kClosing =
    "CODconfig.bak has been restored to CODconfig.cfg\r\n\r\nAll Framewise "
    "related files have been removed from your CallOfDuty Directory.";
// One figure per play in the order the plays start; each resolution has a warm-up
// play (99.9) before its three measured runs.
inline const char* const kFigures = "99.9 48.0 47.4 47.8 99.9 35.2 35.8 35.5\n"
                                    "99.9 40.5 41.5 41.0 99.9 30.1 30.4 30.2\n";

} // namespace testing_support::worked
