#pragma once
// Reading the console dumps a benchmark leaves in the game's main folder and
// turning one detail level's dumps into report lines. The spreadsheet export
// reads the same dumps with the same pieces.
#include "core/dialogs.h"
#include "core/game_profile.h"
#include "results/messages.h"

#include <array>
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

namespace results {

enum class DumpMode { OnePerDump, ThreePerDump };

// The run record's first line: "con3" selects three-per-dump, anything else one-per-dump.
DumpMode dumpModeOf(const std::string& recordLine);

// Rows in the fixed level order Normal, High, Maximum, Custom.
inline constexpr std::size_t kRows = 4;
// 12 resolutions times 3 runs.
inline constexpr std::size_t kPlaces = 36;

// The sizes one run of the game can hold: its 12 modes, and as many of the
// player's own as it takes where its engine plays a custom mode.
std::size_t screenCount(const core::GameProfile& game);
// The names a row of the game's dump list can hold: a dump per size and run.
std::size_t dumpPlaces(const core::GameProfile& game);

struct DumpTable {
    std::size_t places = kPlaces;
    // At most places names per row, in dump-list order.
    std::array<std::vector<std::string>, kRows> rows;
    // Names of a row past place kPlaces: left out, and worth telling the user.
    std::array<std::size_t, kRows> dropped{};
};

// Sorts dump-list lines into rows by their last two characters.
DumpTable dumpTableFromLines(const std::vector<std::string>& lines,
                             std::size_t places = kPlaces);

// The message for the names past place kPlaces of a row, which are left out:
// which levels lost how many. Nothing when the table holds every name.
std::optional<std::string> leftOutMessage(const DumpTable& table);

// The dump list of mainFolder as a table; nothing when the list is missing or
// unreadable, and why then says what was wrong.
std::optional<DumpTable> BuildDumpTable(const std::string& mainFolder, std::string* why = nullptr,
                                        std::size_t places = kPlaces);

enum class DumpStatus { Present, Missing, NotAName, Unreadable };

struct ConsoleDump {
    DumpStatus status = DumpStatus::Missing;
    std::string text; // the file as the console showed it (consoleText)
    std::string why;  // Unreadable: what was wrong
};

// The main folder's file names, listed once per compilation: a large run has 144
// dumps, and a directory scan for each of them cost far more than reading them.
class DumpFolder {
  public:
    explicit DumpFolder(std::string mainFolder, const core::GameProfile& game);
    const std::string& path() const { return folder_; }
    // The file the game wrote for the dump of this name.
    std::string fileName(const std::string& name) const { return name + extension_; }
    // The start of the game's screen mode line and the shape of its result lines.
    const char* modeMarker() const { return modeMarker_; }
    const char* resultLine() const { return resultLine_; }
    // How many sizes a row of its dumps can hold (screenCount).
    std::size_t screens() const { return screens_; }
    // True when the dump's file is stored under exactly its name (letter case included).
    bool present(const std::string& name) const;

  private:
    std::string folder_;
    std::string extension_;
    const char* modeMarker_;
    const char* resultLine_;
    std::size_t screens_;
    std::unordered_set<std::string> names_;
};

// A dump's bytes as the game's console showed them. The console never stores a
// CR: it sends the cursor back to the start of its line, and what follows
// overwrites that line from its first character. A dump from the game holds no
// CR; one that does (an edited file, CR LF ends) reads the same way, so a CR LF
// is a plain line end and a lone CR cuts nothing off.
std::string consoleText(std::string_view bytes);

// A dump counts only under its exact name; a name that is not a plain file name
// is never opened.
ConsoleDump ReadConsoleDump(const DumpFolder& folder, const std::string& name);
ConsoleDump ReadConsoleDump(const std::string& mainFolder, const std::string& name,
                            const core::GameProfile& game);

struct Resolution {
    std::string width, height;
};

// Width and height from the dump's screen mode line, which starts with the
// game's modeMarker ("MODE: n, W x H fullscreen" or "windowed"): the width
// between the comma and the "x", the height the digits after the "x". Nothing
// when a marker or the height's digits are missing.
std::optional<Resolution> ParseResolutionLabel(const std::string& dumpText,
                                               std::string_view modeMarker);

// Pad, "(", width, "x", height, ") ": 12 characters for every size the game offers.
std::string resolutionLabel(const Resolution& r);

// The game's timedemo result is a console line of its own,
// "1300 frames, 27.4 seconds: 47.4 fps". Gives the fps text of a whole line of
// that shape (trailing blanks aside), nothing for any other line: a chat line or
// a player's name that merely contains "seconds: ... fps" is no result.
// shape is the game's (its profile's resultLine): "<fps>" stands for the figure,
// "<frames>" for a whole number, any other "<...>" for a number with points, and
// the rest is literal.
std::optional<std::string> resultLineFps(std::string_view line,
                                         std::string_view shape);

// The fps texts of the dump's result lines in order, the first only or every one.
std::vector<std::string> ExtractFpsValues(const std::string& dumpText, bool all,
                                          std::string_view shape);

// How many result lines a dump must hold: one per dump, or one per run in the
// mode that dumps a resolution's runs together. Nothing when the record gives no
// number of runs to check against.
std::optional<std::size_t> expectedResults(DumpMode mode, int runs);

// What is wrong with a dump's fps texts, as the end of a damaged-dump message
// ("holds 2 results instead of 3, ..."): no result, one that is not a number, a
// count other than expected, more than can be averaged. Nothing when sound.
std::optional<std::string> resultsFault(const std::vector<std::string>& figures,
                                        std::optional<std::size_t> expected, DumpMode mode,
                                        std::string_view shape);

// An fps text right-aligned in five characters, then ", ".
std::string valueField(const std::string& fps);

// The text written after "  AVERAGE FPS: " for the average's shortest text t.
std::string FormatAverage(const std::string& t);

// A dump as the report and the export read it: sound (its figures), missing (the
// game stopped before it), or read and left out for the reason why: empty,
// unreadable, no result, a result that is not a number or too large to average,
// more results than runs. Fewer results than runs are sound: a run cut short is
// averaged over what it holds. The size is read apart: in one-per-dump mode only
// a setting's first dump holds it (the game clears its console between runs).
struct DumpReading {
    enum class Kind { Sound, Missing, Skipped } kind = Kind::Sound;
    std::optional<Resolution> resolution;
    std::vector<std::string> figures;
    std::string why;
};
DumpReading readDumpResults(const DumpFolder& folder, const std::string& name, DumpMode mode,
                            int runs);

enum class RowResult { Completed, Stopped };

// A dump that was read and left out of the report, and why ("is empty", ...).
struct SkippedDump {
    std::string name;
    std::string why;
};

// What a compilation made of the run's dumps besides the report's lines: which
// dumps stand in the report, which were left out, and the settings that hold
// fewer runs than the record asks for. The clean-up keeps every dump that is not
// in the report.
// One play whose result stands in the report: the dump that holds it and which
// of the dump's results it is (from 1).
struct ReportedRun {
    std::string dump;
    int resultInDump = 1;
};

// One whole line of the report: its level's row, its size and its runs in order.
struct ReportedSetting {
    std::size_t row = 0; // Normal, High, Maximum, Custom
    Resolution resolution;
    std::vector<ReportedRun> runs;
};

// "Normal", "High", "Maximum", "Custom", as the report names a row's level.
const char* levelWord(std::size_t row);

// A missing dump that a later dump of the run follows: the game went on past it,
// so only its own play or setting did not run.
struct MissedDump {
    std::string name;
    std::string setting; // "High 640x480"; "High" alone when the record gives no size
};

struct DumpNotes {
    std::vector<std::string> reported;
    std::vector<SkippedDump> skipped;
    std::vector<MissedDump> missed;
    std::size_t shortLines = 0;
    // The report's whole lines with what they were made of, in report order.
    std::vector<ReportedSetting> settings;
};

// Appends the result lines of one level's row to report (lines end with CR LF).
// A dump that cannot be read, or whose results are not this run's, costs its own
// figures only: it is noted in notes.skipped and the row goes on. A setting with
// fewer sound results than runs is averaged over those it has. A missing dump or
// a group short of names stops the row as the game's own stop would: the stop has
// shown its message and the report keeps what was written, a begun line without
// its end.
// rowIndex names the row in notes.settings.
//
// With a context, a missing dump stops the row only when no later dump of the
// run is present: the game stopped there. When one is, the game went on: a
// setting none of whose dumps is there gets the line "did not run" under the
// size the record asks for in its place, a missing run of a setting costs only
// its own figure, and each is noted in notes.missed.
struct RowContext {
    // True when a dump after this place of the row, or of a later row, is present.
    std::function<bool(std::size_t place)> laterPresent;
    // RESOLUTIONS RUN, in the order the row's settings follow.
    std::vector<std::string> resolutions;
};
RowResult WriteResultLines(const std::vector<std::string>& row, DumpMode mode, int runs,
                           const DumpFolder& folder, std::string& report, core::Dialogs& dialogs,
                           DumpNotes& notes, std::size_t rowIndex = 0,
                           const RowContext* context = nullptr);

// What stands after a setting's label when none of its dumps was written.
inline constexpr const char* kDidNotRun = "did not run";

// One message naming every dump left out and why, then where: what follows
// "What it holds was" ("left out of the report; ..."). Nothing when none was.
inline constexpr const char* kLeftOutOfReport =
    "left out of the report; every other console dump was compiled.";
inline constexpr const char* kLeftOutOfSheet =
    "not typed; every other console dump was typed into the spreadsheet.";
std::optional<std::string> skippedMessage(const std::vector<SkippedDump>& skipped,
                                          const char* where = kLeftOutOfReport);

} // namespace results
