#pragma once
// How far a running benchmark has got: the dumps of its dump list that the game
// has written so far, and how long the game played for each.
#include "core/game_profile.h"

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace results {

struct DumpProgress {
    std::size_t written = 0;
    std::size_t total = 0;
    // By the dump list's order: each dump's name, whether it is written and the play
    // time the game measured in it (the seconds of its result lines), nothing
    // where it holds no such time yet.
    std::vector<std::string> names = {};
    std::vector<bool> present = {};
    std::vector<std::optional<double>> played = {};
    bool operator==(const DumpProgress&) const = default;
};

// Nothing when mainFolder holds no readable dump list.
std::optional<DumpProgress> dumpProgress(const std::string& mainFolder,
                                         const core::GameProfile& game);

// The seconds of play one result line of the game's shape measured ("1300
// frames, 27.4 seconds: 47.4 fps" gives 27.4); nothing for any other line.
std::optional<double> resultLineSeconds(const std::string& line, const char* shape);

// Seconds still to go after elapsedSeconds: for each dump still to come, the
// play time measured for the setting most like it (the same resolution at
// another detail level, scaled as that level went so far), plus the time
// between plays as it has been. Without measured times, the pace of the dumps
// so far; nothing before the first dump.
std::optional<double> secondsToGo(const DumpProgress& p, double elapsedSeconds);

} // namespace results
