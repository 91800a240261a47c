/*
 * Turns the console dumps that a benchmark leaves in the game's folder into report lines. A
 * DumpFolder lists the folder once, and ReadConsoleDump reads one dump and replays its carriage
 * returns through consoleText. readDumpResults then checks the result lines that ExtractFpsValues
 * and resultLineFps find, and takes the screen size that ParseResolutionLabel reads.
 * WriteResultLines walks one level's row of names from the dump table. It either groups runs dumps
 * into one setting or reads each dump as a whole setting, appends the size label, the values and
 * the average to the report, and records in DumpNotes what it used, skipped or missed.
 */
#include "results/dumps.h"
#include "core/strings.h"

#include "bench/choices.h"
#include "bench/run_record.h"
#include "core/folders.h"
#include "core/textfile.h"
#include "platform/files.h"
#include "results/average.h"
#include "results/messages.h"
#include "results/report_labels.h"

#include <algorithm>
#include <cstring>
#include <string_view>

namespace results {

namespace {

// dumpModeOf compares this with the whole first line of the record, so only an exact match selects
// three-per-dump.
constexpr const char* kThreePerDumpTag = "con3";
// The last two characters of a dump-list line pick its row; index i here matches kLevelWords[i],
// so "hi" is High.
constexpr std::array<const char*, kRows> kRowKeys{"lo", "hi", "ax", "us"};
constexpr std::array<const char*, kRows> kLevelWords{"Normal", "High", "Maximum", "Custom"};
constexpr const char* kLineEnd = "\r\n";

// A console is mostly words, so a marker is found fastest by hopping (memchr) to
// its punctuation, which is rare in console text, and comparing around it.
std::size_t findMarker(const std::string& text, std::string_view marker, std::size_t from) {
    // The search jumps to the marker's first ':', ',' or '.' and compares the whole marker from
    // anchor places before it; for example, with "MODE:" the anchor is 4, so a ':' at 20 tests a
    // start of 16.
    std::size_t anchor = marker.find_first_of(":,.");
    if (anchor == std::string_view::npos) anchor = 0;
    const char* data = text.data();
    const std::size_t size = text.size();
    // Starting the search at from + anchor keeps every candidate start at or after from, so pos -
    // anchor cannot fall below it.
    for (std::size_t at = from + anchor; at < size;) {
        const void* hit = std::memchr(data + at, marker[anchor], size - at);
        if (!hit) break;
        const std::size_t pos = static_cast<std::size_t>(static_cast<const char*>(hit) - data);
        const std::size_t start = pos - anchor;
        // The marker must fit inside the text before it is compared.
        if (start + marker.size() <= size &&
            std::memcmp(data + start, marker.data(), marker.size()) == 0)
            return start;
        // No match at this hit, so the search resumes one character past it.
        at = pos + 1;
    }
    return std::string::npos;
}

using core::trimBlanks;

// Builds a Skipped reading that carries the reason; its resolution stays empty unless the caller
// sets it.
DumpReading skipped(std::string why) {
    DumpReading r;
    r.kind = DumpReading::Kind::Skipped;
    r.why = std::move(why);
    return r;
}

constexpr const char* kTooLarge =
    "has a result too large to average (a report's average stays below 10000000000000)";

} // namespace

DumpReading readDumpResults(const DumpFolder& folder, const std::string& name, DumpMode mode,
                            int runs) {
    // A dump that is not Present leaves here with its own kind; only a Present dump goes on to the
    // checks below.
    auto dump = ReadConsoleDump(folder, name);
    switch (dump.status) {
    case DumpStatus::Present:
        break;
    case DumpStatus::Missing: {
        DumpReading r;
        r.kind = DumpReading::Kind::Missing;
        return r;
    }
    case DumpStatus::NotAName:
        return skipped("is named in " + std::string(bench::kDumpListFile) +
                       " by a path, not a plain file name, so it was not opened");
    case DumpStatus::Unreadable:
        return skipped("could not be read: " + dump.why);
    }
    // An empty file has neither a size nor results.
    if (dump.text.empty()) return skipped("is empty");
    // The size is read before any check, so a dump that is skipped still gives its setting a size
    // through fault.
    const auto resolution = ParseResolutionLabel(dump.text, folder.modeMarker());
    auto fault = [&](std::string why) {
        auto r = skipped(std::move(why));
        r.resolution = resolution;
        return r;
    };
    DumpReading r;
    r.resolution = resolution;
    // Every result line counts here, not only the first, so that resultsFault can compare their
    // count with the runs.
    r.figures = ExtractFpsValues(dump.text, true, folder.resultLine());
    // resultsFault rejects a dump with no result, a non-number, more results than expected, or
    // more than kMaxFigures.
    if (auto wrong = resultsFault(r.figures, expectedResults(mode, runs), mode, folder.resultLine()))
        return fault(*wrong);
    // Alone, a parsed figure fails only when its value rounds above kMaxAverageHundredths, and the
    // message names it as too large.
    for (const auto& f : r.figures)
        if (!averageHundredths({f})) return fault(kTooLarge);
    // Together the figures can still fail when their integer widths and scales do not fit one
    // common scale.
    if (!averageHundredths(r.figures)) return fault("has results too long to average");
    // In three-per-dump mode the label comes from this dump alone, so one without a mode line
    // cannot be reported.
    if (mode == DumpMode::ThreePerDump && !resolution) return fault(kNoModeLine);
    return r;
}

namespace {

// Appends the average label, the padded average text and CR LF, which closes the line.
void writeAverage(std::uint64_t hundredths, std::string& line) {
    line += labels::kAverage;
    line += FormatAverage(hundredthsText(hundredths));
    line += kLineEnd;
}

// The size the record asks for in the setting-th place of a row: "640x480".
std::optional<Resolution> askedSize(const RowContext* context, std::size_t setting) {
    // The setting-th entry of the record's resolutions; there is nothing without a context or past
    // its end.
    if (!context || setting >= context->resolutions.size()) return std::nullopt;
    const std::string& text = context->resolutions[setting];
    const auto x = text.find('x');
    // Needs text on both sides of the 'x': "640x480" gives 640 and 480, while "x480" and "640x"
    // give nothing.
    if (x == std::string::npos || x == 0 || x + 1 == text.size()) return std::nullopt;
    return Resolution{text.substr(0, x), text.substr(x + 1)};
}

// Gives "High 640x480", or just "High" when no size is known.
std::string settingWords(std::size_t rowIndex, const std::optional<Resolution>& size) {
    std::string words = levelWord(rowIndex);
    if (size) words += " " + size->width + "x" + size->height;
    return words;
}

// A setting none of whose dumps the game wrote, though it went on past it.
void didNotRun(const std::vector<std::string>& names, std::size_t rowIndex,
               const std::optional<Resolution>& size, std::string& report, DumpNotes& notes) {
    // The "did not run" line is written only when a size is known; each name is noted as missed
    // either way.
    if (size) report += resolutionLabel(*size) + kDidNotRun + kLineEnd;
    for (const auto& name : names)
        notes.missed.push_back({name, settingWords(rowIndex, size)});
}

// In one-per-dump mode each setting is runs consecutive names of the row, one figure per dump, and
// they are averaged together.
RowResult onePerDump(const std::vector<std::string>& row, std::size_t runs,
                     const DumpFolder& folder, std::string& report, core::Dialogs& dialogs,
                     DumpNotes& notes, std::size_t rowIndex, const RowContext* context) {
    // For example, with 12 screens at most 36 places are read; with runs 3 the settings start at
    // places 0, 3, ... 33.
    const std::size_t places = std::min(row.size(), folder.screens() * 3);
    for (std::size_t r = 0; r < places; r += runs) {
        std::string line;
        std::vector<std::string> figures, names, missed;
        std::optional<Resolution> size;
        // A stop keeps the begun line, as the game's own stop leaves it.
        auto stop = [&](const char* message) {
            report += line;
            notes.reported.insert(notes.reported.end(), names.begin(), names.end());
            core::tell(dialogs, message);
            return RowResult::Stopped;
        };
        for (std::size_t j = r; j < r + runs; ++j) {
            // A group cut off by places: with 35 places and runs 3, the group at 33 reaches place
            // 35 and stops.
            if (j >= places) return stop(kStoppedEarly);
            auto dump = readDumpResults(folder, row[j], DumpMode::OnePerDump, static_cast<int>(runs));
            if (dump.kind == DumpReading::Kind::Missing) {
                // Without a context, or with no dump present after this place, the game stopped
                // here.
                if (!context || !context->laterPresent(j)) return stop(kPrematureTermination);
                missed.push_back(row[j]);
                continue;
            }
            // The setting's size is the first its dumps give, a damaged one's too.
            if (!size && dump.resolution) {
                size = dump.resolution;
                line = resolutionLabel(*size) + line;
            }
            // A skipped dump may still have given the size above; only its figures are lost.
            if (dump.kind == DumpReading::Kind::Skipped) {
                notes.skipped.push_back({row[j], dump.why});
                continue;
            }
            // readDumpResults allows one result per dump in this mode, so the front figure is the
            // dump's only one.
            line += valueField(dump.figures.front());
            figures.push_back(dump.figures.front());
            names.push_back(row[j]);
        }
        // Every run of the setting is missing, so the whole setting did not run; r / runs is its
        // index among the settings.
        if (!missed.empty() && figures.empty() && missed.size() == runs) {
            didNotRun(missed, rowIndex, askedSize(context, r / runs), report, notes);
            continue;
        }
        // A partly run setting names its missed runs by the size its dumps gave, or else by the
        // one the record asks for.
        const auto missedSize = size ? size : askedSize(context, r / runs);
        for (const auto& name : missed)
            notes.missed.push_back({name, settingWords(rowIndex, missedSize)});
        // Every run was either skipped or missed, so no line is written.
        if (figures.empty()) continue; // every run of the setting was left out
        // No dump of the setting gave a size, so its sound runs cannot be labelled and are skipped
        // instead.
        if (!size) {
            for (const auto& name : names)
                notes.skipped.push_back({name, kNoModeLine + std::string(", and no other run of its setting has one")});
            continue;
        }
        // Each figure passed alone in readDumpResults, but their mix may not fit one common scale.
        const auto avg = averageHundredths(figures);
        if (!avg) {
            for (const auto& name : names)
                notes.skipped.push_back({name, "has a result that cannot be averaged with the "
                                               "other runs of its setting"});
            continue;
        }
        writeAverage(*avg, line);
        report += line;
        notes.reported.insert(notes.reported.end(), names.begin(), names.end());
        ReportedSetting setting{rowIndex, *size, {}};
        for (const auto& name : names)
            setting.runs.push_back({name, 1});
        notes.settings.push_back(std::move(setting));
        // Counts the settings that were averaged over fewer runs than the record asks for.
        if (figures.size() < runs) ++notes.shortLines;
    }
    return RowResult::Completed;
}

// In three-per-dump mode each name is a whole setting whose dump holds one result per run; at most
// screens places are read.
RowResult threePerDump(const std::vector<std::string>& row, int runs, const DumpFolder& folder,
                       std::string& report, core::Dialogs& dialogs, DumpNotes& notes,
                       std::size_t rowIndex, const RowContext* context) {
    const std::size_t places = std::min(row.size(), folder.screens());
    for (std::size_t m = 0; m < places; ++m) {
        auto dump = readDumpResults(folder, row[m], DumpMode::ThreePerDump, runs);
        // A missing dump that a later present dump follows gets a "did not run" line under the
        // size the record asks for.
        if (dump.kind == DumpReading::Kind::Missing && context && context->laterPresent(m)) {
            didNotRun({row[m]}, rowIndex, askedSize(context, m), report, notes);
            continue;
        }
        if (dump.kind == DumpReading::Kind::Missing) {
            core::tell(dialogs, kPrematureTermination);
            return RowResult::Stopped;
        }
        if (dump.kind == DumpReading::Kind::Skipped) {
            notes.skipped.push_back({row[m], dump.why});
            continue;
        }
        // A Sound reading in this mode always has a size, because readDumpResults skips one
        // without.
        std::string line = resolutionLabel(*dump.resolution);
        for (const auto& f : dump.figures)
            line += valueField(f);
        // A single result has nothing to average.
        if (dump.figures.size() == 1)
            line += kLineEnd;
        else
            writeAverage(*averageHundredths(dump.figures), line);
        // The report holds only whole lines, each ending with CR LF, since nothing in this loop
        // stops midway.
        report += line;
        notes.reported.push_back(row[m]);
        ReportedSetting setting{rowIndex, *dump.resolution, {}};
        // ReportedRun numbers results within the dump from 1, in the dump's order.
        for (std::size_t r = 1; r <= dump.figures.size(); ++r)
            setting.runs.push_back({row[m], static_cast<int>(r)});
        notes.settings.push_back(std::move(setting));
        // With runs below 1 there is no count to compare, so no line counts as short.
        if (runs > 0 && dump.figures.size() < static_cast<std::size_t>(runs)) ++notes.shortLines;
    }
    return RowResult::Completed;
}

} // namespace

// A row outside the four levels gives an empty word.
const char* levelWord(std::size_t row) {
    return row < kRows ? kLevelWords[row] : "";
}

DumpMode dumpModeOf(const std::string& recordLine) {
    return recordLine == kThreePerDumpTag ? DumpMode::ThreePerDump : DumpMode::OnePerDump;
}

// The game's kResolutionCount sizes, plus kMaxExtraSizes more when its profile plays a custom
// mode.
std::size_t screenCount(const core::GameProfile& game) {
    return static_cast<std::size_t>(bench::kResolutionCount) +
           (game.customMode ? static_cast<std::size_t>(bench::kMaxExtraSizes) : 0);
}

// Three runs per size, so 12 sizes give 36 places.
std::size_t dumpPlaces(const core::GameProfile& game) {
    return screenCount(game) * 3;
}

DumpTable dumpTableFromLines(const std::vector<std::string>& lines, std::size_t places) {
    DumpTable table;
    table.places = places;
    for (const auto& line : lines) {
        // A line shorter than two characters has no row key and is ignored.
        if (line.size() < 2) continue;
        // For example, "demo1hi" has the key "hi" and goes to row 1, High; the whole line, key
        // included, is stored.
        const std::string key = line.substr(line.size() - 2);
        for (std::size_t row = 0; row < kRows; ++row) {
            if (key != kRowKeys[row]) continue;
            // The first places names of a row are kept in list order, and any later ones are only
            // counted in dropped.
            if (table.rows[row].size() < places)
                table.rows[row].push_back(line);
            else
                ++table.dropped[row];
        }
    }
    return table;
}

std::optional<std::string> leftOutMessage(const DumpTable& table) {
    std::string dropped;
    for (std::size_t row = 0; row < kRows; ++row) {
        if (table.dropped[row] == 0) continue;
        // Builds one entry per row that lost names, for example "High (2 left out)", with entries
        // joined by commas.
        dropped += std::string(dropped.empty() ? "" : ", ") + kLevelWords[row] + " (" +
                   std::to_string(table.dropped[row]) + " left out)";
    }
    if (dropped.empty()) return std::nullopt;
    return kDumpListTrouble + std::string(bench::kDumpListFile) + " names more than " +
           std::to_string(table.places) + " dumps for a detail level: " + dropped +
           ".\r\n\r\nOnly the first " + std::to_string(table.places) + " of each are used.";
}

std::optional<DumpTable> BuildDumpTable(const std::string& mainFolder, std::string* why,
                                        std::size_t places) {
    // readLines fills why when the list cannot be read, and then no table is built.
    auto lines = core::readLines(core::fsPath(mainFolder + bench::kDumpListFile), why);
    if (!lines) return std::nullopt;
    return dumpTableFromLines(*lines, places);
}

// The folder is listed once here; present() then answers each dump from the set without touching
// the disk.
DumpFolder::DumpFolder(std::string mainFolder, const core::GameProfile& game)
    : folder_(std::move(mainFolder)), extension_(game.dumpExtension), modeMarker_(game.modeMarker),
      resultLine_(game.resultLine), screens_(screenCount(game)) {
    for (auto& name : platform::listFiles(folder_))
        names_.insert(std::move(name));
}

bool DumpFolder::present(const std::string& name) const {
    // Looks up the name with the game's extension, matched exactly as the listing spells it.
    return names_.count(fileName(name)) != 0;
}

ConsoleDump ReadConsoleDump(const std::string& mainFolder, const std::string& name,
                            const core::GameProfile& game) {
    return ReadConsoleDump(DumpFolder(mainFolder, game), name);
}

ConsoleDump ReadConsoleDump(const DumpFolder& folder, const std::string& name) {
    ConsoleDump dump;
    // A name that is not plain is never joined to the folder path or opened.
    if (!core::isPlainName(name)) {
        dump.status = DumpStatus::NotAName;
        return dump;
    }
    if (!folder.present(name)) {
        // The listing holds ordinary files only; a FIFO, device or folder under the
        // name is told for what it is rather than passed off as a missing dump.
        std::string why;
        // When an entry of exactly this name exists but cannot be read, it is Unreadable with its
        // reason; otherwise, including when it reads, it is Missing.
        if (platform::exactNamePresent(folder.path(), folder.fileName(name)) &&
            !core::readAll(core::fsPath(folder.path() + folder.fileName(name)), &why)) {
            dump.status = DumpStatus::Unreadable;
            dump.why = std::move(why);
        } else {
            dump.status = DumpStatus::Missing;
        }
        return dump;
    }
    auto bytes = core::readAll(core::fsPath(folder.path() + folder.fileName(name)), &dump.why);
    if (!bytes) {
        dump.status = DumpStatus::Unreadable;
        return dump;
    }
    dump.status = DumpStatus::Present;
    // Stores the text as the console showed it, so that a CR inside a dump cannot hide or split a
    // result line.
    dump.text = consoleText(*bytes);
    return dump;
}

std::optional<Resolution> ParseResolutionLabel(const std::string& text,
                                               std::string_view modeMarker) {
    // The mode line is found by its marker; from its first comma, the next 'x' splits width from
    // height.
    const auto mode = findMarker(text, modeMarker, 0);
    if (mode == std::string::npos) return std::nullopt;
    const auto comma = text.find(',', mode);
    if (comma == std::string::npos) return std::nullopt;
    const auto x = text.find('x', comma + 1);
    if (x == std::string::npos) return std::nullopt;
    // The height is the number after the "x": whatever word follows it
    // ("fullscreen", "windowed") and whatever lines come later play no part.
    const auto from = text.find_first_not_of(' ', x + 1);
    if (from == std::string::npos) return std::nullopt;
    const auto end = text.find_first_not_of("0123456789", from);
    const auto digits = (end == std::string::npos ? text.size() : end) - from;
    // An 'x' with no digits after it gives no size.
    if (digits == 0) return std::nullopt;
    Resolution r;
    r.width = trimBlanks(text.substr(comma + 1, x - comma - 1));
    r.height = text.substr(from, digits);
    return r;
}

std::string resolutionLabel(const Resolution& r) {
    std::string pad;
    // Pads by the total digit count so the label is 12 characters: 640x480 has 6 digits and 2
    // spaces of pad, making "  (640x480) "; 8 digits get none.
    switch (r.width.size() + r.height.size()) {
    case 5:
        pad = "   ";
        break;
    case 6:
        pad = "  ";
        break;
    case 7:
        pad = " ";
        break;
    default:
        break;
    }
    return pad + "(" + r.width + "x" + r.height + ") ";
}

std::string consoleText(std::string_view bytes) {
    // Text with no CR is returned unchanged, without a character-by-character copy.
    if (bytes.find('\r') == std::string_view::npos) return std::string(bytes);
    std::string out;
    out.reserve(bytes.size());
    // lineStart is where the current line begins in out, and column is the cursor within it.
    std::size_t lineStart = 0, column = 0;
    for (char c : bytes) {
        if (c == '\n') {
            out += c;
            lineStart = out.size();
            column = 0;
        } else if (c == '\r') {
            // A CR only moves the cursor back, so "abc\rX\n" becomes "Xbc\n", and in "ab\r\n" the
            // newline still follows "ab".
            column = 0;
        } else {
            // Within the line's existing length a character overwrites; beyond it, it extends the
            // line.
            if (lineStart + column < out.size())
                out[lineStart + column] = c;
            else
                out += c;
            ++column;
        }
    }
    return out;
}

namespace {

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// Consumes a run of digits (and points, when allowed) at the front of s; false when
// it holds no digit.
bool takeNumber(std::string_view& s, bool points) {
    // With points allowed, "27.4" and "12." are consumed whole; a lone "." is consumed but gives
    // false.
    std::size_t n = 0;
    bool digit = false;
    while (n < s.size() && (isDigit(s[n]) || (points && s[n] == '.'))) {
        digit = digit || isDigit(s[n]);
        ++n;
    }
    s.remove_prefix(n);
    return digit;
}

bool takeWord(std::string_view& s, std::string_view word) {
    // Matches the word only at the very front of s, and consumes nothing when it does not match.
    if (s.substr(0, word.size()) != word) return false;
    s.remove_prefix(word.size());
    return true;
}

} // namespace

std::optional<std::string> resultLineFps(std::string_view line, std::string_view shape) {
    // Trailing blanks are cut; an empty or all-blank line gives nothing.
    const auto end = line.find_last_not_of(' ');
    if (end == std::string_view::npos) return std::nullopt;
    line = line.substr(0, end + 1);
    std::optional<std::string> figure;
    // The shape is walked piece by piece: literal text must match exactly, and each placeholder
    // consumes its number.
    while (!shape.empty()) {
        if (shape.front() != '<') {
            // A literal runs up to the next '<' or to the end of the shape.
            const auto literal = shape.substr(0, shape.find('<'));
            if (!takeWord(line, literal)) return std::nullopt;
            shape.remove_prefix(literal.size());
            continue;
        }
        const auto close = shape.find('>');
        // A '<' without a closing '>' matches no line.
        if (close == std::string_view::npos) return std::nullopt;
        const auto name = shape.substr(1, close - 1);
        shape.remove_prefix(close + 1);
        if (name != "fps") {
            // A "<frames>" number takes digits only; any other placeholder except "<fps>" also
            // takes points.
            if (!takeNumber(line, name != "frames")) return std::nullopt;
            continue;
        }
        // The figure stands between blanks before the text that follows it (the
        // line's end, when that text closes the line); a text that is no number
        // is still told as this line's figure.
        const auto after = shape.substr(0, shape.find('<'));
        std::size_t stop = line.size();
        // When no placeholder follows, the text after "<fps>" must end the line: for " fps" in
        // "... seconds: 47.4 fps", the figure is what stands before it.
        if (after.size() == shape.size()) {
            if (line.size() < after.size() || line.substr(line.size() - after.size()) != after)
                return std::nullopt;
            stop = line.size() - after.size();
        } else if (!after.empty()) {
            // Otherwise the figure ends at the first place where the following literal appears.
            stop = line.find(after);
            if (stop == std::string_view::npos) return std::nullopt;
        }
        auto text = line.substr(0, stop);
        line.remove_prefix(stop);
        const auto first = text.find_first_not_of(' ');
        if (first == std::string_view::npos) return std::nullopt;
        text = text.substr(first, text.find_last_not_of(' ') - first + 1);
        // A figure with a blank inside it, such as "47 4", makes the line no result.
        if (text.find(' ') != std::string_view::npos) return std::nullopt;
        figure = std::string(text);
    }
    // Any text left after the whole shape means the line only resembles a result.
    if (!line.empty()) return std::nullopt;
    return figure;
}

std::vector<std::string> ExtractFpsValues(const std::string& text, bool all,
                                          std::string_view shape) {
    // When the shape starts with "<frames>", only lines that begin with a digit are tried.
    const bool fromDigit = shape.substr(0, 8) == "<frames>";
    std::vector<std::string> figures;
    const std::string_view view(text);
    // Only a line that starts with digits can be a result, so the scan looks at
    // each line's first character before it reads the line.
    for (std::size_t at = 0; at < view.size();) {
        auto next = view.find('\n', at);
        if (next == std::string_view::npos) next = view.size();
        // An empty line puts at on its '\n', which is no digit, so it is passed over.
        if (!fromDigit || isDigit(view[at])) {
            if (auto fps = resultLineFps(view.substr(at, next - at), shape)) {
                figures.push_back(std::move(*fps));
                // With all false, the scan ends at the first result.
                if (!all) break;
            }
        }
        // Moves past the '\n'; after the last line, at goes beyond the size and the loop ends.
        at = next + 1;
    }
    return figures;
}

std::optional<std::size_t> expectedResults(DumpMode mode, int runs) {
    if (mode == DumpMode::OnePerDump) return 1;
    // With no positive number of runs there is no count to check; this happens only in
    // three-per-dump mode.
    if (runs < 1) return std::nullopt;
    return static_cast<std::size_t>(runs);
}

std::optional<std::string> resultsFault(const std::vector<std::string>& figures,
                                        std::optional<std::size_t> expected, DumpMode mode,
                                        std::string_view shape) {
    if (figures.empty())
        return std::string("holds no result line (\"") + std::string(shape) + "\")";
    for (const auto& f : figures)
        if (!parseFigure(f)) return "has the result \"" + f + "\", which is not a number";
    const std::string count = std::to_string(figures.size());
    // Fewer results than runs is a run cut short: what it holds is averaged.
    if (expected && figures.size() > *expected) {
        std::string fault = "holds " + count + " results instead of " + std::to_string(*expected);
        if (mode == DumpMode::ThreePerDump) fault += ", one per run";
        return fault + ": some of them are not this benchmark's";
    }
    // Applies when no expected count was given, or when it exceeds the limit of averageHundredths.
    if (figures.size() > kMaxFigures)
        return "holds " + count + " results, more than the " + std::to_string(kMaxFigures) +
               " that can be averaged";
    return std::nullopt;
}

std::string valueField(const std::string& fps) {
    // Pads on the left to five characters: "47.4" gives " 47.4, ", and longer texts are not cut.
    const std::size_t width = 5;
    std::string pad = fps.size() < width ? std::string(width - fps.size(), ' ') : std::string();
    return pad + fps + ", ";
}

std::string FormatAverage(const std::string& t) {
    const auto point = t.find('.');
    // Examples: "41" gives " 41.00", "35.5" gives "  35.50", "47.73" gives "  47.73 ", and "5.5"
    // gives "   5.50".
    if (point == std::string::npos) return " " + t + ".00";
    std::string pad;
    if (point == 2)
        pad = " ";
    else if (point == 1)
        pad = "  ";
    if (point + 2 == t.size()) return pad + " " + t + "0";
    return pad + " " + t + " ";
}

RowResult WriteResultLines(const std::vector<std::string>& row, DumpMode mode, int runs,
                           const DumpFolder& folder, std::string& report, core::Dialogs& dialogs,
                           DumpNotes& notes, std::size_t rowIndex, const RowContext* context) {
    // Three-per-dump gets runs as given, since it uses runs only to count short lines and to check
    // results.
    if (mode == DumpMode::ThreePerDump)
        return threePerDump(row, runs, folder, report, dialogs, notes, rowIndex, context);
    // A group of no runs would never move on.
    const std::size_t groupSize = runs < 1 ? 1 : static_cast<std::size_t>(runs);
    return onePerDump(row, groupSize, folder, report, dialogs, notes, rowIndex, context);
}

std::optional<std::string> skippedMessage(const std::vector<SkippedDump>& skipped,
                                          const char* where) {
    // With nothing skipped there is no message.
    if (skipped.empty()) return std::nullopt;
    std::string text;
    for (const auto& s : skipped)
        text += std::string(text.empty() ? "" : kLineEnd) + kDamagedDump + s.name + " " + s.why +
                ".";
    // The closing sentence agrees in number with the count of skipped dumps and ends with where.
    return text + kLineEnd + kLineEnd +
           (skipped.size() == 1 ? "What it holds was " : "What they hold was ") + where;
}

} // namespace results
