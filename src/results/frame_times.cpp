/*
 * Builds, writes and reads the record of frame times kept beside an archived report.
 * gatherFrameTimes reads each run's log from the main folder. runFigures turns each log into
 * per-run figures, and settingFigures pools those into per-setting figures. frameTimesJson and
 * writeFrameTimes put the record on disk, and readFrameTimes and parseFrameTimes take it back,
 * where a member of the wrong type reads as absent or zero. Figures are written through decimal()
 * with fixed decimals, so 12.50 keeps its trailing zero in the file.
 */
#include "results/frame_times.h"

#include "bench/levels.h"
#include "bench/run_record.h"
#include "bench/script_chain.h"
#include "core/folders.h"
#include "core/textfile.h"
#include "platform/files.h"
#include "results/record_file.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <map>
#include <memory>
#include <variant>

namespace results {

namespace {

constexpr const char* kLogExtension = ".log";

// ---- writing ----

// A figure with a fixed number of decimals, as the record has always held it.
Json fixed(double d, int decimals) {
    // A NaN or infinite figure is written as JSON null rather than as text that is not a number.
    if (!std::isfinite(d)) return nullptr;
    // decimal() keeps the digits exactly as formatted, so 16.0 stays "16.0" in the file instead of
    // becoming 16.
    return decimal(fixedDecimals(d, decimals));
}

Json optionalFixed(const std::optional<double>& d) {
    // An absent 1% or 0.1% low becomes null; a present one keeps four decimals.
    return d ? fixed(*d, 4) : Json();
}

} // namespace

std::string fixedDecimals(double d, int decimals) {
    // The word matches the JSON null that fixed() writes for the same values.
    if (!std::isfinite(d)) return "null";
    char text[64];
    // %.*f takes the number of decimals from the argument list: fixedDecimals(12.5, 2) gives
    // "12.50".
    std::snprintf(text, sizeof text, "%.*f", decimals, d);
    return text;
}

void addFrameFiguresJson(Json& out, const FrameFigures& f) {
    // These keys are the ones figuresFrom reads back; renaming one needs the same change there, or
    // that figure reads back as zero or absent.
    out["frames"] = f.frames;
    out["lastFramesOnly"] = f.lastFramesOnly;
    // The engine's times carry one decimal; its frame count stays a plain integer.
    out["engine"] = {{"frames", f.engine.frames},
                     {"seconds", fixed(f.engine.seconds, 1)},
                     {"fps", fixed(f.engine.fps, 1)},
                     {"minMs", fixed(f.engine.minMs, 1)},
                     {"avgMs", fixed(f.engine.avgMs, 1)},
                     {"maxMs", fixed(f.engine.maxMs, 1)},
                     {"sdMs", fixed(f.engine.sdMs, 1)}};
    out["low1Fps"] = optionalFixed(f.low1Fps);
    out["low01Fps"] = optionalFixed(f.low01Fps);
    out["p99Ms"] = fixed(f.p99Ms, 1);
    // slowestMs and stutterFrames are integers and are written as JSON numbers without the decimal
    // wrapper.
    out["slowestMs"] = f.slowestMs;
    out["stutterFrames"] = f.stutterFrames;
    // The share is a fraction from 0 to 1 with four decimals: 40 of 4000 frames gives 0.0100.
    out["stutterShare"] = fixed(f.stutterShare, 4);
}

Json frameFiguresJson(const FrameFigures& f) {
    Json out = Json::object();
    addFrameFiguresJson(out, f);
    return out;
}

namespace {

// A width or height as a number, as schema 3 holds it; text that is none as itself.
Json sizeValue(const std::string& s) {
    // Only all-digit text of one to nine characters becomes a number, which keeps stoul inside its
    // range: "1920" gives 1920, while "" or "1920*" stays text.
    if (!s.empty() && s.size() < 10 && s.find_first_not_of("0123456789") == std::string::npos)
        return static_cast<std::uint64_t>(std::stoul(s));
    return s;
}

// ---- reading: a record from disk may hold anything; a wrong type is absent ----

template <class T>
T whole(const Json* v, T most) {
    // Reads a non-negative number no larger than most and truncates it to T. A missing member, a
    // string, NaN, a negative or a too-large value all give 0, so 3.9 becomes 3 and -1 becomes 0.
    const auto d = numberOf(v);
    if (!d || !std::isfinite(*d) || *d < 0 || *d > static_cast<double>(most)) return 0;
    return static_cast<T>(*d);
}

// Keeps the fraction and gives nullopt for a missing or non-finite value, so each caller chooses
// between absent and zero.
std::optional<double> finite(const Json* v) {
    const auto d = numberOf(v);
    if (!d || !std::isfinite(*d)) return std::nullopt;
    return d;
}

std::optional<FrameFigures> figuresFrom(const Json& j) {
    const Json* frames = memberOf(j, "frames");
    // The frames member decides whether there are figures at all: a run written with only its
    // missing reason has no "frames", so it reads back with no figures.
    if (!numberOf(frames)) return std::nullopt;
    FrameFigures f;
    f.frames = whole<std::size_t>(frames, 1e12);
    // Only a JSON true sets the flag; any other value reads as false.
    if (const Json* l = memberOf(j, "lastFramesOnly")) f.lastFramesOnly = l->is_boolean() && l->get<bool>();
    if (const Json* e = memberOf(j, "engine")) {
        // Each engine figure that is not stored as a finite number reads as 0.
        auto n = [&](const char* key) { return finite(memberOf(*e, key)).value_or(0.0); };
        f.engine = {whole<long>(memberOf(*e, "frames"), 1e12), n("seconds"), n("fps"), n("minMs"),
                    n("avgMs"), n("maxMs"), n("sdMs")};
    }
    // The lows stay optional, so a record that wrote null reads them back as absent, not 0.
    f.low1Fps = finite(memberOf(j, "low1Fps"));
    f.low01Fps = finite(memberOf(j, "low01Fps"));
    f.p99Ms = finite(memberOf(j, "p99Ms")).value_or(0);
    f.slowestMs = whole<int>(memberOf(j, "slowestMs"), 1e9);
    f.stutterFrames = whole<std::size_t>(memberOf(j, "stutterFrames"), 1e12);
    f.stutterShare = finite(memberOf(j, "stutterShare")).value_or(0);
    return f;
}

} // namespace

std::string frameTimesPath(const std::string& reportPath) {
    std::string stem = reportPath;
    // Only a trailing ".txt" is dropped: "<folder>X.txt" gives "<folder>X" plus the suffix, and
    // any other path keeps its whole text before the suffix.
    if (stem.size() >= 4 && stem.compare(stem.size() - 4, 4, ".txt") == 0) stem.resize(stem.size() - 4);
    return stem + kFrameTimesSuffix;
}

const SettingFrameTimes* FrameTimesRecord::find(const std::string& level, const std::string& width,
                                                const std::string& height) const {
    // A linear scan returns the first setting whose three texts are all equal. The pointer points
    // into settings and is no longer valid once that vector changes.
    for (const auto& s : settings)
        if (s.level == level && s.width == width && s.height == height) return &s;
    return nullptr;
}

std::optional<FrameFigures> runFigures(const core::FrameLog& log, std::vector<int>* played) {
    // A log without engine figures is not the engine's, so it yields no figures.
    if (!log.engine) return std::nullopt;
    const auto order = core::playedOrder(log.ms, log.engine->frames);
    const auto stats = core::frameStats(order);
    // With no statistics from the played frames the run has no figures, even though the engine's
    // own figures were present.
    if (!stats) return std::nullopt;
    FrameFigures f;
    f.frames = stats->frames;
    f.lastFramesOnly = core::logWrapped(log.engine->frames);
    f.engine = *log.engine;
    f.low1Fps = stats->low1Fps;
    f.low01Fps = stats->low01Fps;
    f.p99Ms = stats->p99Ms;
    f.slowestMs = stats->slowestMs;
    f.stutterFrames = stats->stutterFrames;
    f.stutterShare = stats->stutterShare;
    // played is filled only when figures are returned, so on failure the caller's vector is left
    // as it was.
    if (played) *played = order;
    return f;
}

std::optional<FrameFigures> settingFigures(const std::vector<RunFrameTimes>& runs) {
    // Runs without figures are left out of every total and mean: of two runs where one lacks a
    // log, the setting gets the other run's figures.
    std::vector<const FrameFigures*> with;
    for (const auto& r : runs)
        if (r.figures) with.push_back(&*r.figures);
    if (with.empty()) return std::nullopt;
    FrameFigures s;
    const double n = static_cast<double>(with.size());
    auto mean = [&](auto get) {
        double sum = 0;
        for (const auto* f : with) sum += get(*f);
        return sum / n;
    };
    // The mean of a low exists only when every counted run has one; a single run too fast to time
    // makes the setting's low absent too.
    auto meanOptional = [&](auto get) -> std::optional<double> {
        double sum = 0;
        for (const auto* f : with) {
            const std::optional<double> v = get(*f);
            if (!v) return std::nullopt;
            sum += *v;
        }
        return sum / n;
    };
    // Seeding minMs from the first run lets std::min below find the lowest of the runs' own
    // minima.
    s.engine.minMs = with.front()->engine.minMs;
    for (const auto* f : with) {
        // Counts add up across runs and the extremes take the worst run. The times and rates below
        // are plain means per run, not weighted by frames.
        s.frames += f->frames;
        s.lastFramesOnly = s.lastFramesOnly || f->lastFramesOnly;
        s.engine.frames += f->engine.frames;
        s.engine.minMs = std::min(s.engine.minMs, f->engine.minMs);
        s.engine.maxMs = std::max(s.engine.maxMs, f->engine.maxMs);
        s.slowestMs = std::max(s.slowestMs, f->slowestMs);
        s.stutterFrames += f->stutterFrames;
    }
    s.engine.seconds = mean([](const FrameFigures& f) { return f.engine.seconds; });
    s.engine.fps = mean([](const FrameFigures& f) { return f.engine.fps; });
    s.engine.avgMs = mean([](const FrameFigures& f) { return f.engine.avgMs; });
    s.engine.sdMs = mean([](const FrameFigures& f) { return f.engine.sdMs; });
    s.low1Fps = meanOptional([](const FrameFigures& f) { return f.low1Fps; });
    s.low01Fps = meanOptional([](const FrameFigures& f) { return f.low01Fps; });
    s.p99Ms = mean([](const FrameFigures& f) { return f.p99Ms; });
    // The share is taken from the summed counts rather than averaged: runs of 1000 frames with 10
    // stutters and 3000 frames with 30 give 40 / 4000 = 0.01. Zero frames gives 0.
    s.stutterShare = s.frames ? static_cast<double>(s.stutterFrames) / static_cast<double>(s.frames) : 0;
    return s;
}

GatheredFrameTimes gatherFrameTimes(const std::string& mainFolder, const DumpNotes& notes,
                                    const std::string& reportName) {
    GatheredFrameTimes out;
    out.record.report = reportName;
    for (const auto& line : notes.settings) {
        // Each line of the notes becomes one setting, in the notes' order, keyed by its level word
        // and its resolution texts.
        SettingFrameTimes setting{levelWord(line.row), line.resolution.width,
                                  line.resolution.height, std::nullopt, {}};
        // Run numbers count from 1 within a setting and include runs without a log, so they follow
        // the line's order of runs.
        int run = 0;
        for (const auto& source : line.runs) {
            RunFrameTimes r;
            r.run = ++run;
            r.log = bench::frameLogName(source.dump, source.resultInDump);
            std::string why;
            // The checks run in order, and the first one that fails gives the run's missing
            // reason; each step needs the result of the one before.
            if (!platform::exactNamePresent(mainFolder, r.log)) {
                r.missing = "the game wrote no frame-time log";
            } else if (auto bytes = core::readAll(core::fsPath(mainFolder + r.log), &why); !bytes) {
                r.missing = "the log could not be read: " + why;
            } else if (auto log = core::parseFrameLog(*bytes, &why); !log) {
                r.missing = "the log is damaged: " + why;
            } else if (auto f = runFigures(*log, &r.frameMs); !f) {
                r.missing = "the log holds no frame time";
            } else {
                r.figures = f;
                // Only logs turned into figures go into held; a log that is present but damaged is
                // not held.
                out.held.push_back(r.log);
            }
            setting.runs.push_back(std::move(r));
        }
        setting.figures = settingFigures(setting.runs);
        out.record.settings.push_back(std::move(setting));
    }
    // held is sorted by name, whatever the order of the settings and runs.
    std::sort(out.held.begin(), out.held.end());
    return out;
}

std::string frameTimesJson(const FrameTimesRecord& record) {
    Json out = Json::object();
    out["report"] = record.report;
    out["schema"] = kFrameTimesSchema;
    out["settings"] = Json::array();
    for (const auto& s : record.settings) {
        Json setting = Json::object();
        setting["level"] = s.level;
        setting["width"] = sizeValue(s.width);
        setting["height"] = sizeValue(s.height);
        setting["figures"] = s.figures ? frameFiguresJson(*s.figures) : Json();
        setting["runs"] = Json::array();
        for (const auto& r : s.runs) {
            Json run = Json::object();
            run["run"] = r.run;
            run["log"] = r.log;
            // A run with figures has them written flat into its own object, next to its frame
            // times. A run without has only its missing reason, which is why figuresFrom checks
            // for "frames".
            if (r.figures) {
                addFrameFiguresJson(run, *r.figures);
                run["frameMs"] = r.frameMs;
            } else {
                run["missing"] = r.missing;
            }
            setting["runs"].push_back(std::move(run));
        }
        out["settings"].push_back(std::move(setting));
    }
    // The settings and runs arrays put one element per line; frameMs stays on one compact line
    // however long it is.
    static const JsonLayout layout{{"settings", "runs"}, {"frameMs"}};
    return writeJson(out, layout);
}

std::optional<FrameTimesRecord> parseFrameTimes(const std::string& text) {
    // A text over 64 MiB is refused before it is parsed.
    if (text.size() > 64u << 20) return std::nullopt;
    // Records before schema 3 had no schema and held widths and heights as text;
    // the reader takes either.
    const auto root = readJson(text);
    if (!root) return std::nullopt;
    const auto report = textOf(memberOf(*root, "report"));
    const Json* settings = memberOf(*root, "settings");
    if (!report || !settings || !settings->is_array()) return std::nullopt;
    FrameTimesRecord record;
    record.report = *report;
    for (const Json& s : *settings) {
        SettingFrameTimes setting;
        // textOf turns the numbers of schema 3 back into their text, so width 1920 reads as "1920"
        // and find() compares it as text. A missing member gives "".
        for (auto [key, field] : {std::pair{"level", &setting.level}, {"width", &setting.width},
                                  {"height", &setting.height}})
            *field = textOf(memberOf(s, key)).value_or("");
        if (const Json* f = memberOf(s, "figures")) setting.figures = figuresFrom(*f);
        if (const Json* runs = memberOf(s, "runs"); runs && runs->is_array()) {
            for (const Json& r : *runs) {
                RunFrameTimes run;
                // A missing or invalid run number reads as 0.
                run.run = whole<int>(memberOf(r, "run"), 1e9);
                run.log = textOf(memberOf(r, "log")).value_or("");
                run.missing = textOf(memberOf(r, "missing")).value_or("");
                // Figures are read from the run object itself, since they are written as its own
                // members.
                run.figures = figuresFrom(r);
                if (const Json* ms = memberOf(r, "frameMs"); ms && ms->is_array())
                    for (const Json& t : *ms)
                        run.frameMs.push_back(whole<int>(&t, 1e9));
                setting.runs.push_back(std::move(run));
            }
        }
        record.settings.push_back(std::move(setting));
    }
    return record;
}

std::optional<FrameTimesRecord> readFrameTimes(const std::string& reportPath) {
    auto bytes = core::readAll(core::fsPath(frameTimesPath(reportPath)));
    // A missing or unreadable file gives nothing, the same as a damaged one or one that belongs to
    // another report.
    if (!bytes) return std::nullopt;
    auto record = parseFrameTimes(*bytes);
    // One left by a report deleted since is not this report's.
    if (!record || record->report != core::fsPath(reportPath).filename().string()) return std::nullopt;
    return record;
}

bool writeFrameTimes(const std::string& path, const FrameTimesRecord& record, std::string& why) {
    return writeRecordBesideReport(path, frameTimesJson(record), WhenTaken::SameBytesDone,
                                   "another file stands under that name", why);
}

std::vector<std::string> frameLogFiles(const std::string& mainFolder) {
    std::vector<std::string> out;
    for (auto& name : platform::listFiles(mainFolder)) {
        // A name counts only if it starts with the tool's prefix and is not the warm-up log.
        if (name.rfind(bench::kToolFilePrefix, 0) != 0 || name == bench::kWarmUpLogFile) continue;
        const std::string ext = kLogExtension;
        // The name must end in ".log" and be longer than that ending.
        if (name.size() > ext.size() && name.compare(name.size() - ext.size(), ext.size(), ext) == 0)
            out.push_back(std::move(name));
    }
    std::sort(out.begin(), out.end());
    return out;
}

std::string frameFiguresText(const FrameFigures& f) {
    auto fps = [](const std::optional<double>& v) {
        // A missing low reads as "too fast to time" rather than as a number.
        return v ? fixedDecimals(*v, 1) + " fps" : std::string("too fast to time");
    };
    // Engine times are shown as min/avg/max/sd in ms, and the share as a percentage with one
    // decimal: 0.01 shows as "1.0 %".
    std::string text = "1% low " + fps(f.low1Fps) + ", 0.1% low " + fps(f.low01Fps) +
                       "; engine " + fixedDecimals(f.engine.minMs, 1) + "/" + fixedDecimals(f.engine.avgMs, 1) +
                       "/" + fixedDecimals(f.engine.maxMs, 1) + "/" + fixedDecimals(f.engine.sdMs, 1) +
                       " ms; 99th percentile " + fixedDecimals(f.p99Ms, 1) + " ms; slowest " +
                       std::to_string(f.slowestMs) + " ms; stutter " +
                       std::to_string(f.stutterFrames) + " of " + std::to_string(f.frames) +
                       " frames (" + fixedDecimals(f.stutterShare * 100, 1) + " %)";
    // For a setting the note appears when any pooled run was partial, because settingFigures ORs
    // lastFramesOnly over its runs.
    if (f.lastFramesOnly) text += std::string(" (") + core::kLastFramesOnly + ")";
    return text;
}

} // namespace results
