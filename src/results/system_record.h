#pragma once
// What measured a report: the renderer and game version the game printed in its
// console dumps, the computer, and the run's choices. Written at Generate Results
// as a small JSON file beside the archived report; a report without one (older,
// or copied in by hand) works as before and is said to have no system recorded.
#include "bench/run_record.h"
#include "core/folders.h"

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace results {

inline constexpr const char* kSystemNotRecorded = "system not recorded";
// The record's name: the report's name without ".txt", and this.
inline constexpr const char* kSystemSuffix = bench::kSystemRecordSuffix;

// The renderer block the engine prints at every video start, and its version line.
struct RendererLines {
    std::string vendor, renderer, version;       // GL_VENDOR, GL_RENDERER, GL_VERSION
    std::optional<std::size_t> extensionsLength; // of the GL_EXTENSIONS text
    std::string extensionsHash;                  // FNV-1a 64 of that text, 16 hex digits
    std::string gameVersion; // "ioq3 1.36 ... linux-x86_64 Jan  8 2023", when a dump holds it
    std::string screen;      // "windowed" or "full screen", as the last mode line says
};

// From the dumps' texts in order; the last block seen wins, as it measured the
// last runs. Fields no dump holds stay empty. The screen is read from the line
// that starts with the game's modeMarker.
RendererLines rendererFromDumps(const std::vector<std::string>& dumpTexts,
                                std::string_view modeMarker);

// The value of the engine's version cvar as it prints it alone
// ("\"version\" is:\"ioq3 1.36 ...^7\"", colour codes taken out); nothing
// when the text holds no such line.
std::optional<std::string> versionFromCvarDump(const std::string& dumpText,
                                               const std::string& cvar);

// What the watcher measured while the game played, kept in the record under
// these keys. A record without them (older, or the run was not watched) says
// nothing of how busy the machine was: not known busy, and not known quiet.
inline constexpr const char* kOtherCpuKey = "other programs' CPU"; // processors, "1.62"
inline constexpr const char* kProcessorsKey = "processors";         // the count, "2"
inline constexpr const char* kWatchedKey = "seconds watched";
inline constexpr const char* kGovernorKey = "CPU governor";          // or the power plan
inline constexpr const char* kLoadStartKey = "load at start";       // 1-minute load average
inline constexpr const char* kLoadEndKey = "load at end";
// The record's own version: 2 since it can carry the machine's load, 3 since
// its keys are camelCase and its figures numbers on disk. The tool holds the
// record under the words it shows (these keys), whichever schema it was read from.
inline constexpr const char* kRecordSchemaKey = "record schema";
inline constexpr const char* kRecordSchema = "3";

// Busy: other programs used over this share of the processors, on average over
// the time the game played. A desktop at rest uses a few per cent; one program
// that keeps a processor busy uses 1 / processors (50 % of two, 12.5 % of eight).
inline constexpr double kBusyShare = 0.10;

struct MachineLoad {
    double otherProcessors = 0; // other programs' CPU time per second of play, in processors
    int processors = 0;
    bool busy() const { return otherProcessors > kBusyShare * processors; }
};

// A record: named fields with text values, in a fixed order.
struct SystemRecord {
    std::vector<std::pair<std::string, std::string>> fields;
    const std::string* find(const std::string& name) const;
    void set(const std::string& name, const std::string& value);
};

// The load the record holds; nothing when it holds none or a figure is not a number.
std::optional<MachineLoad> machineLoad(const SystemRecord& record);
// "other programs used 1.6 of 2 processors during the run", with ", busy" after
// it when the machine was busy by the rule.
std::string loadText(const MachineLoad& load);
inline constexpr const char* kLoadNotMeasured = "the machine's load was not measured";

// The keys that describe the system (compared between reports), in order.
const std::vector<std::string>& systemKeys();

// The record as the file holds it (schema 3: camelCase keys, figures as
// numbers, an unknown figure null), LF lines.
std::string systemRecordJson(const SystemRecord& record);

// Reads a record of any schema: schema 3's keys become the shown words again and
// its numbers the texts the tool gathered. Nothing for text that is not a flat
// JSON object; no wrong type throws.
std::optional<SystemRecord> parseSystemRecord(const std::string& bytes);
// Records are small; anything larger is not one.
inline constexpr std::size_t kMaxRecordBytes = 1 << 20;

// "<folder>FRWb_120426_193005.system.json" for "<folder>FRWb_120426_193005.txt".
std::string systemRecordPath(const std::string& reportPath);
bool isSystemRecordName(const std::string& name);

// The record beside the report at reportPath, when there is a readable one.
std::optional<SystemRecord> readSystemRecord(const std::string& reportPath);

// Writes the record as a new file: never over an existing file or through a
// link, and whole or not at all. False, with the reason, when it was not written.
bool writeSystemRecord(const std::string& path, const SystemRecord& record, std::string& why);

// Gathers the record of the run in mainFolder (run record, dump list and the
// dumps as the game names them, the Custom level's file) and of this computer.
// reportName names the report.
SystemRecord gatherSystemRecord(const std::string& mainFolder, const core::GameProfile& game,
                                const std::string& reportName);

} // namespace results
