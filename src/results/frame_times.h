#pragma once
// The frame times of an archived report: at Generate Results each run's
// frame-time log is read into one file beside the report (its name and
// ".frames.json"), with the figures of each run and each setting; the report
// itself keeps its exact text, and a report without the file reads as before.
#include "bench/run_record.h"
#include "core/frame_times.h"
#include "core/game_profile.h"
#include "results/dumps.h"
#include "results/json_doc.h"
#include "results/system_record.h"

#include <optional>
#include <string>
#include <vector>

namespace results {

inline constexpr const char* kFrameTimesSuffix = bench::kFrameTimesRecordSuffix;

// "<folder>FRWb_120426_193005.frames.json" for "<folder>FRWb_120426_193005.txt".
std::string frameTimesPath(const std::string& reportPath);

// The figures of one run, or of one setting (the mean of its runs' figures, the
// slowest of their slowest frames, the sum of their stutter frames).
struct FrameFigures {
    std::size_t frames = 0;
    bool lastFramesOnly = false; // a log of the last 4,096 frames of a longer run
    core::EngineFigures engine;
    std::optional<double> low1Fps, low01Fps;
    double p99Ms = 0;
    int slowestMs = 0;
    std::size_t stutterFrames = 0;
    double stutterShare = 0;
};

struct RunFrameTimes {
    int run = 0;     // from 1, in the setting's order
    std::string log; // the log's file name
    std::optional<FrameFigures> figures;
    std::string missing; // why there are none
    std::vector<int> frameMs; // in played order
};

struct SettingFrameTimes {
    std::string level, width, height;
    std::optional<FrameFigures> figures; // absent when no run has a log
    std::vector<RunFrameTimes> runs;
};

struct FrameTimesRecord {
    std::string report; // the report's file name
    std::vector<SettingFrameTimes> settings;
    const SettingFrameTimes* find(const std::string& level, const std::string& width,
                                  const std::string& height) const;
};

// The figures of a run from its log's text; nothing, with why, for a log that
// is not the engine's.
std::optional<FrameFigures> runFigures(const core::FrameLog& log, std::vector<int>* played = nullptr);
std::optional<FrameFigures> settingFigures(const std::vector<RunFrameTimes>& runs);

// What the compilation found of the frame-time logs in mainFolder for the
// report's lines, and which log files the record holds: every other log of
// the run is a file the record does not replace.
struct GatheredFrameTimes {
    FrameTimesRecord record;
    std::vector<std::string> held; // log files read into the record
};
GatheredFrameTimes gatherFrameTimes(const std::string& mainFolder, const DumpNotes& notes,
                                    const std::string& reportName);

// The record's layout: 3 since widths and heights are numbers; records before
// it have no schema.
inline constexpr int kFrameTimesSchema = 3;

// The record as JSON (LF lines) and back; nothing for a text that is not one.
std::string frameTimesJson(const FrameTimesRecord& record);
std::optional<FrameTimesRecord> parseFrameTimes(const std::string& text);

// The record beside the report at reportPath, when there is a readable one of it.
std::optional<FrameTimesRecord> readFrameTimes(const std::string& reportPath);

// Writes it as a new file with CR LF lines; one already there with the same
// bytes (an earlier try of the same compilation) counts as written. False, with
// why, when it was not.
bool writeFrameTimes(const std::string& path, const FrameTimesRecord& record, std::string& why);

// The log files a run of the tool leaves in the main folder ("FRWb_....log"),
// sorted; the warm-up's log, which no report holds, is not among them.
std::vector<std::string> frameLogFiles(const std::string& mainFolder);

// "1% low 123.4 fps, 0.1% low 98.7 fps" and the rest of a setting's figures on
// one line, ending with "(the last 4,096 frames)" when a run's log is partial.
std::string frameFiguresText(const FrameFigures& f);

// A setting's or run's figures as the frame-time record writes them, for the
// documents that show them: as an object of their own, or added to one.
Json frameFiguresJson(const FrameFigures& f);
void addFrameFiguresJson(Json& out, const FrameFigures& f);
// d with that many decimals ("12.50"), or "null" when it is not finite.
std::string fixedDecimals(double d, int decimals);

} // namespace results
