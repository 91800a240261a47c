/*
 * Reads how far a running benchmark has got and estimates the seconds it still needs. dumpProgress
 * reads the dump list and builds one DumpFolder for it; for each written dump it sums the seconds
 * of that dump's result lines. secondsToGo groups those times by setting, taken from each dump's
 * name. For each dump not yet written, it adds the mean time of the same setting or a scaled
 * guess, plus the average gap between plays. resultLineSeconds finds the time by word position in
 * the game's result line shape.
 */
#include "results/progress.h"

#include "bench/levels.h"
#include "bench/run_record.h"
#include "core/folders.h"
#include "core/numbers.h"
#include "core/textfile.h"
#include "results/dumps.h"

#include <algorithm>
#include <cstdlib>
#include <map>
#include <sstream>

namespace results {

namespace {

std::vector<std::string> words(const std::string& text) {
    std::istringstream in(text);
    std::vector<std::string> out;
    for (std::string w; in >> w;)
        out.push_back(w);
    return out;
}

// A dump's setting from its name, "FRWb_<mode>[_<run>].<level>": the runs of
// one setting dumped one by one share it.
struct Setting {
    std::string mode, level;
};
// The level keeps its leading dot, and the mode is the stem up to its first underscore once the
// prefix is dropped; a name without a dot has an empty level and the whole name as its stem.
Setting settingOf(const std::string& name) {
    Setting s;
    const auto dot = name.rfind('.');
    s.level = dot == std::string::npos ? std::string() : name.substr(dot);
    std::string stem = name.substr(0, dot);
    const auto prefix = std::string(bench::kToolFilePrefix).size();
    if (stem.rfind(bench::kToolFilePrefix, 0) == 0) stem.erase(0, prefix);
    s.mode = stem.substr(0, stem.find('_'));
    if (s.mode.empty()) s.mode = name; // a name of no known shape is a setting of its own
    return s;
}

// Zero for an empty vector, so callers never divide by zero.
double mean(const std::vector<double>& v) {
    double sum = 0;
    for (double x : v)
        sum += x;
    return v.empty() ? 0 : sum / static_cast<double>(v.size());
}

} // namespace

// Shape and line are compared word by word, so the time is read from the line's word at the same
// index as "<time>" in the shape; a time not above zero (NaN included) or above 1e7 gives nothing.
std::optional<double> resultLineSeconds(const std::string& line, const char* shape) {
    if (!resultLineFps(line, shape)) return std::nullopt;
    const auto shapeWords = words(shape);
    const auto lineWords = words(line);
    for (std::size_t i = 0; i < shapeWords.size() && i < lineWords.size(); ++i) {
        if (shapeWords[i] != "<time>") continue;
        const auto seconds = core::strictNumber(lineWords[i]);
        if (!seconds || !(*seconds > 0) || *seconds > 1e7) return std::nullopt;
        return *seconds;
    }
    return std::nullopt;
}

std::optional<DumpProgress> dumpProgress(const std::string& mainFolder,
                                         const core::GameProfile& game) {
    auto names = core::readLines(core::fsPath(mainFolder + bench::kDumpListFile));
    if (!names) return std::nullopt;
    // One listing of the folder per look, however many dumps the list names.
    const DumpFolder folder(mainFolder, game);
    DumpProgress p;
    for (const auto& name : *names) {
        // Blank lines are neither counted in total nor given a slot.
        if (name.empty()) continue;
        ++p.total;
        p.names.push_back(name);
        // Every counted name gets an entry in names, played and present, so all three stay as long
        // as total.
        p.played.emplace_back();
        p.present.push_back(folder.present(name));
        if (!p.present.back()) continue;
        ++p.written;
        const auto dump = ReadConsoleDump(folder, name);
        // A dump that is present but cannot be read counts as written but has no play time.
        if (dump.status != DumpStatus::Present) continue;
        double seconds = 0;
        bool any = false;
        std::istringstream lines(dump.text);
        for (std::string line; std::getline(lines, line);) {
            if (auto s = resultLineSeconds(line, game.resultLine)) {
                seconds += *s;
                any = true;
            }
        }
        if (any) p.played.back() = seconds;
    }
    return p;
}

// With 3 of 10 dumps written after 300 s, pace gives 300 * 7 / 3 = 700 s.
std::optional<double> secondsToGo(const DumpProgress& p, double elapsed) {
    if (p.written == 0) return std::nullopt;
    if (p.written >= p.total) return 0.0;
    const auto pace = [&] {
        return elapsed * static_cast<double>(p.total - p.written) / static_cast<double>(p.written);
    };
    // Vectors that do not match total cannot be paired by index, so only the pace is used.
    if (p.played.size() != p.total || p.names.size() != p.total || p.present.size() != p.total)
        return pace();

    // The measured play time of each setting, and the time around the plays.
    std::map<std::pair<std::string, std::string>, std::vector<double>> measured;
    double playedSum = 0;
    std::size_t timed = 0;
    for (std::size_t i = 0; i < p.total; ++i) {
        if (!p.played[i]) continue;
        const Setting s = settingOf(p.names[i]);
        measured[{s.mode, s.level}].push_back(*p.played[i]);
        playedSum += *p.played[i];
        ++timed;
    }
    if (timed == 0) return pace();
    // The time not spent in measured play, spread over the written dumps: 400 s elapsed and 300 s
    // played over 4 dumps gives 25 s each, clamped at zero.
    const double between = std::max(0.0, elapsed - playedSum) / static_cast<double>(p.written);
    std::vector<double> all;
    for (const auto& [key, times] : measured)
        all.push_back(mean(times));

    auto timeOf = [&](const std::string& mode, const std::string& level) -> std::optional<double> {
        auto it = measured.find({mode, level});
        if (it == measured.end()) return std::nullopt;
        return mean(it->second);
    };
    double rest = 0;
    std::size_t toCome = 0;
    for (std::size_t i = 0; i < p.total; ++i) {
        // Only unwritten dumps add time; written dumps with no measured time add nothing.
        if (p.present[i]) continue;
        ++toCome;
        const Setting s = settingOf(p.names[i]);
        if (auto same = timeOf(s.mode, s.level)) {
            rest += *same;
            continue;
        }
        // The same resolution measured at another level, scaled by how this
        // level compared with that one at the resolutions both have measured.
        std::vector<double> guesses;
        // Example: this mode measured 20 s at ".low"; at another mode ".high" took 30 s and ".low"
        // 15 s, a ratio of 2, so the guess is 40 s.
        for (const auto& [key, times] : measured) {
            if (key.first != s.mode) continue;
            std::vector<double> ratios;
            for (const auto& [other, otherTimes] : measured) {
                if (other.second != s.level) continue;
                if (auto base = timeOf(other.first, key.second); base && *base > 0)
                    ratios.push_back(mean(otherTimes) / *base);
            }
            guesses.push_back(mean(times) * (ratios.empty() ? 1.0 : mean(ratios)));
        }
        if (guesses.empty()) {
            // Else this level's other resolutions, else every setting so far.
            for (const auto& [key, times] : measured)
                if (key.second == s.level) guesses.push_back(mean(times));
        }
        // With no setting of this mode or level measured, the mean over all measured settings is
        // used.
        rest += guesses.empty() ? mean(all) : mean(guesses);
    }
    return rest + between * static_cast<double>(toCome);
}

} // namespace results
