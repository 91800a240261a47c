/*
 * Builds, stores and reads back the small record of what measured a report. gatherSystemRecord
 * pulls the renderer block and version out of the run's console dumps, adds facts about the
 * computer, the watcher's load figures and the run record's choices, and holds them as
 * SystemRecord fields under shown names, in the order they were first set. systemRecordJson uses
 * the kKeyNames table to turn those names into camelCase keys and figures into numbers.
 * parseSystemRecord turns stored keys back into shown names and numbers back into the texts.
 * readSystemRecord accepts a record only if it names the report it sits beside.
 */
#include "results/system_record.h"
#include "core/numbers.h"
#include "core/strings.h"

#include "bench/load_record.h"
#include "bench/run_record.h"
#include "bench/script_chain.h"
#include "core/textfile.h"
#include "core/utf8.h"
#include "platform/files.h"
#include "platform/system_facts.h"
#include "results/record_file.h"
#include "results/dumps.h"
#include "results/json_doc.h"
#include "results/report.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <system_error>
#include <unordered_map>

#ifndef FRAMEWISE_VERSION
// Without a defined build version, "Framewise version" is recorded as the word unknown.
#define FRAMEWISE_VERSION "unknown"
#endif

namespace results {

namespace {

namespace fs = std::filesystem;

using core::startsWith;

// FNV-1a over the bytes, as the header states: each byte is XORed in, then multiplied by the
// prime, wrapping modulo 2^64. An empty text returns the offset basis itself. The buffer holds 16
// zero-padded hex digits and the terminator.
std::string hash64(const std::string& text) {
    std::uint64_t h = 14695981039346656037ull;
    for (unsigned char c : text) {
        h ^= c;
        h *= 1099511628211ull;
    }
    char buf[17];
    std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(h));
    return buf;
}

// Splits on blanks, and a run of blanks yields no empty word. For example, "  a  b " gives {"a",
// "b"}. The min with size turns npos into the line's end for the last word.
std::vector<std::string> wordsOf(const std::string& line) {
    std::vector<std::string> out;
    std::size_t at = 0;
    while ((at = line.find_first_not_of(' ', at)) != std::string::npos) {
        const auto end = std::min(line.find(' ', at), line.size());
        out.push_back(line.substr(at, end - at));
        at = end;
    }
    return out;
}

// The line the engine prints first of all: its name, version, platform and build
// date ("ioq3 1.36+u20221123... linux-x86_64 Jan  8 2023").
bool isVersionLine(const std::string& line) {
    // Word 0, the engine's name, is never tested. A later word must start with a digit and hold a
    // dot (such as "1.36+u20221123"), and some word must begin with a known platform prefix (such
    // as "linux-x86_64"). Words are never empty, so w[i][0] exists.
    const auto w = wordsOf(line);
    if (w.size() < 3) return false;
    bool number = false, platform = false;
    for (std::size_t i = 1; i < w.size(); ++i) {
        if (std::isdigit(static_cast<unsigned char>(w[i][0])) &&
            w[i].find('.') != std::string::npos)
            number = true;
        for (const char* p : {"win-", "linux-", "macosx", "freebsd-", "openbsd-"})
            if (startsWith(w[i], p)) platform = true;
    }
    return number && platform;
}

using core::joined;

// The record's keys on disk (camelCase, numbers as numbers since schema 3)
// and the words the tool shows them by, which older records used as keys.
enum class Kind { Text, Whole, Decimal, MiB };
// shown is the name the tool holds the field under, stored is the schema 3 key, and kind picks how
// the value is turned into a number and back.
struct KeyName {
    const char* shown;
    const char* stored;
    Kind kind;
};
// The table does not set the order of fields in the file; that follows the record's fields. A name
// missing from the table passes through as text under its own name, both ways.
constexpr KeyName kKeyNames[] = {
    {"report", "report", Kind::Text},
    {"game", "game", Kind::Text},
    {"Framewise version", "framewiseVersion", Kind::Text},
    {"game version", "gameVersion", Kind::Text},
    {"screen", "screen", Kind::Text},
    {"GL vendor", "glVendor", Kind::Text},
    {"renderer", "renderer", Kind::Text},
    {"GL version", "glVersion", Kind::Text},
    {"GL extensions length", "glExtensionsLength", Kind::Whole},
    {"GL extensions hash", "glExtensionsHash", Kind::Text},
    {"OS", "os", Kind::Text},
    {"OS version", "osVersion", Kind::Text},
    {"CPU", "cpu", Kind::Text},
    {"logical cores", "logicalCores", Kind::Whole},
    {"memory", "memoryMiB", Kind::MiB},
    {"display", "display", Kind::Text},
    {kRecordSchemaKey, "schema", Kind::Whole},
    {kOtherCpuKey, "otherProgramsCpu", Kind::Decimal},
    {kProcessorsKey, "processors", Kind::Whole},
    {kWatchedKey, "secondsWatched", Kind::Whole},
    {kGovernorKey, "cpuGovernor", Kind::Text},
    {kLoadStartKey, "loadAtStart", Kind::Decimal},
    {kLoadEndKey, "loadAtEnd", Kind::Decimal},
    {"demo", "demo", Kind::Text},
    {"levels", "levels", Kind::Text},
    {"resolutions", "resolutions", Kind::Text},
    {"runs", "runs", Kind::Whole},
    {"dump mode", "dumpMode", Kind::Text},
    {"comment", "comment", Kind::Text},
    {"custom settings", "customSettings", Kind::Text},
};

// A linear search that returns the first entry whose shown name matches, or nullptr.
const KeyName* byShown(const std::string& name) {
    for (const auto& k : kKeyNames)
        if (name == k.shown) return &k;
    return nullptr;
}

// The same search over the stored keys; nullptr sends the key through as plain text.
const KeyName* byStored(const std::string& name) {
    for (const auto& k : kKeyNames)
        if (name == k.stored) return &k;
    return nullptr;
}

// A value as the record stores it: an empty figure (not known) as null, a
// figure that is not one (never written so) as the text it is.
Json storedValue(Kind kind, const std::string& text) {
    // Text stays a string even when empty. For figures, an empty value becomes null.
    if (kind == Kind::Text) return text;
    if (text.empty()) return nullptr;
    std::string digits = text;
    // "8192 MiB" becomes 8192. "8192" without the unit, or " MiB" alone, is kept as the text.
    if (kind == Kind::MiB) {
        const std::string unit = " MiB";
        if (digits.size() <= unit.size() ||
            digits.compare(digits.size() - unit.size(), unit.size(), unit) != 0)
            return text;
        digits.resize(digits.size() - unit.size());
    }
    // Decimal goes through decimal() on the whole text; the unit stripping above is only for MiB.
    if (kind == Kind::Decimal) {
        const Json n = decimal(text);
        return n;
    }
    // For example, "12" is stored as 12 and "12a" as the string "12a".
    if (const auto n = core::strictDigits(digits, 15)) return *n;
    return text;
}

// The text the tool holds of a stored value: the record's own texts as they
// were gathered ("1.60", "8192 MiB", "" for not known).
std::optional<std::string> shownValue(Kind kind, const Json& v) {
    // Arrays and objects give nothing, which parseSystemRecord takes as not a record.
    if (v.is_string()) return v.get<std::string>();
    if (v.is_null()) return std::string();
    if (v.is_boolean()) return std::string(v.get<bool>() ? "true" : "false");
    if (!v.is_number()) return std::nullopt;
    const double d = v.get<double>();
    // A decimal is printed with two places, so a stored 1.6 reads back as "1.60", the form it was
    // gathered in.
    if (kind == Kind::Decimal) {
        char buf[64];
        std::snprintf(buf, sizeof buf, "%.2f", d);
        return std::string(buf);
    }
    // Whole and MiB figures use the JSON text of the number, so 8192 becomes "8192 MiB" for
    // memory.
    const std::string digits = v.dump();
    return kind == Kind::MiB ? digits + " MiB" : digits;
}

} // namespace

// Every match overwrites the field, so later lines and later dumps win over earlier ones.
RendererLines rendererFromDumps(const std::vector<std::string>& dumpTexts,
                                std::string_view modeMarker) {
    RendererLines r;
    const std::string modeLine = std::string(modeMarker) + " ";
    for (const auto& text : dumpTexts) {
        std::vector<std::string> lines;
        std::size_t widest = 0;
        // The bound at <= size keeps the piece after the last newline. A text ending in '\n'
        // therefore adds an empty last line, and an empty text gives one empty line.
        for (std::size_t at = 0; at <= text.size();) {
            const auto end = std::min(text.find('\n', at), text.size());
            lines.push_back(text.substr(at, end - at));
            widest = std::max(widest, lines.back().size());
            at = end + 1;
        }
        // The console breaks a line that does not fit its width before the word
        // that overflows, and a dump keeps the pieces as lines of their own. A
        // piece continues the line before it when that word would not have fitted
        // there; the widest line of the dump stands for the console's width.
        auto continues = [&](std::size_t i) {
            // An empty next line, or one starting with a blank, is never a piece. For example,
            // with widest 80, a 75-character line and a next word of 8 characters: 75 + 1 + 8 = 84
            // > 80, so the next line continues this one.
            if (i + 1 >= lines.size() || lines[i + 1].empty() || lines[i + 1][0] == ' ')
                return false;
            const std::string& next = lines[i + 1];
            const auto word = std::min(next.find(' '), next.size());
            if (next.find(": ") != std::string::npos) return false; // a line of its own
            return lines[i].size() + 1 + word > widest;
        };
        // Every piece of the extension list is extension names alone.
        auto extensionsGoOn = [&](std::size_t i) {
            // Each word of the next line must contain '_', have no ':' and start with a capital
            // letter, as GL_ARB_multitexture does; one word that fails ends the list.
            if (i + 1 >= lines.size() || lines[i + 1].empty()) return false;
            for (const auto& name : wordsOf(lines[i + 1]))
                if (name.find('_') == std::string::npos || name.find(':') != std::string::npos ||
                    !std::isupper(static_cast<unsigned char>(name[0])))
                    return false;
            return true;
        };
        for (std::size_t i = 0; i < lines.size(); ++i) {
            const std::string& line = lines[i];
            // Trailing blanks are trimmed before each join, so pieces meet with exactly one space.
            // ++i moves the outer loop past the consumed lines so they are not read again as lines
            // of their own.
            auto whole = [&](const char* label, bool list) {
                std::string value = line.substr(std::string(label).size());
                while (list ? extensionsGoOn(i) : continues(i)) {
                    while (!value.empty() && value.back() == ' ')
                        value.pop_back();
                    value += " " + lines[++i];
                }
                return value;
            };
            if (startsWith(line, "GL_VENDOR: "))
                r.vendor = whole("GL_VENDOR: ", false);
            else if (startsWith(line, "GL_RENDERER: "))
                r.renderer = whole("GL_RENDERER: ", false);
            else if (startsWith(line, "GL_VERSION: "))
                r.version = whole("GL_VERSION: ", false);
            else if (startsWith(line, "GL_EXTENSIONS: ")) {
                // The list is long and says little read by eye; its length and hash
                // tell whether two drivers offer the same.
                std::string list = whole("GL_EXTENSIONS: ", true);
                // Trimming keeps the length and hash free of trailing padding. The length counts
                // bytes.
                while (!list.empty() && list.back() == ' ')
                    list.pop_back();
                r.extensionsLength = list.size();
                r.extensionsHash = hash64(list);
            } else if (isVersionLine(line)) {
                r.gameVersion = line;
            } else if (startsWith(line, modeLine)) {
                // The mode line needs the marker followed by a blank. If it names both words, the
                // later one wins.
                const auto w = wordsOf(line);
                for (const auto& word : w) {
                    if (word == "windowed") r.screen = "windowed";
                    if (word == "fullscreen") r.screen = "full screen";
                }
            }
        }
    }
    return r;
}

// Only the first line that starts with the quoted cvar name is used; its value follows the opening
// quote after is:.
std::optional<std::string> versionFromCvarDump(const std::string& text, const std::string& cvar) {
    const std::string head = "\"" + cvar + "\" is:\"";
    for (std::size_t at = 0; at < text.size();) {
        const auto end = std::min(text.find('\n', at), text.size());
        const std::string line = text.substr(at, end - at);
        at = end + 1;
        if (!startsWith(line, head.c_str())) continue;
        std::string value = line.substr(head.size());
        // The console breaks a line wider than itself at a blank, and the dump
        // keeps the pieces as lines: the value goes on to its closing quote.
        while (value.find('"') == std::string::npos && at < text.size()) {
            const auto next = std::min(text.find('\n', at), text.size());
            value += " " + text.substr(at, next - at);
            at = next + 1;
        }
        // For `ioq3 1.36^7"`, close = 9 and quote = 11, so the value is cut to "ioq3 1.36". If the
        // last ^7" lies after the first quote, the cut is at the first quote, and any ^7 left in
        // the value is removed below. Without any quote the line gives nothing.
        const auto close = value.rfind("^7\"");
        const auto quote = value.find('"');
        if (close != std::string::npos && close <= quote)
            value.resize(close);
        else if (quote != std::string::npos)
            value.resize(quote);
        else
            return std::nullopt;
        // The engine's colour codes ("^7") are no part of the text it shows.
        std::string shown;
        // A caret followed by a letter or digit drops both characters; a lone caret at the end
        // stays.
        for (std::size_t i = 0; i < value.size(); ++i) {
            if (value[i] == '^' && i + 1 < value.size() &&
                std::isalnum(static_cast<unsigned char>(value[i + 1]))) {
                ++i;
                continue;
            }
            shown += value[i];
        }
        return shown;
    }
    return std::nullopt;
}

// A linear search that returns the first field of that name, or nullptr.
const std::string* SystemRecord::find(const std::string& name) const {
    for (const auto& [k, v] : fields)
        if (k == name) return &v;
    return nullptr;
}

// An existing name keeps its place and takes the new value; a new name goes last. The order of
// first calls therefore fixes the record's order and the file's.
void SystemRecord::set(const std::string& name, const std::string& value) {
    for (auto& [k, v] : fields)
        if (k == name) {
            v = value;
            return;
        }
    fields.emplace_back(name, value);
}

// Both figures are needed. The count must be a whole number from 1 to 100000: "1.62" and "2" give
// {1.62, 2}, while "2.5" or "0" processors give nothing.
std::optional<MachineLoad> machineLoad(const SystemRecord& record) {
    const std::string* other = record.find(kOtherCpuKey);
    const std::string* count = record.find(kProcessorsKey);
    if (!other || !count) return std::nullopt;
    // The rule the load file was read by at compile time, so that a record
    // read back shows what its JSON holds.
    const auto o = bench::loadFigure(*other), n = bench::loadFigure(*count);
    if (!o || !n || *n < 1 || *n > 100000 || *n != std::floor(*n)) return std::nullopt;
    return MachineLoad{*o, static_cast<int>(*n)};
}

// With 1.62 of 2, the text is "other programs used 1.6 of 2 processors during the run, busy",
// since 1.62 > 0.10 × 2 = 0.2.
std::string loadText(const MachineLoad& load) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.1f", load.otherProcessors);
    return std::string("other programs used ") + buf + " of " + std::to_string(load.processors) +
           (load.processors == 1 ? " processor" : " processors") + " during the run" +
           (load.busy() ? ", busy" : "");
}

// Built once, on the first call, and shared by every later caller.
const std::vector<std::string>& systemKeys() {
    static const std::vector<std::string> keys{"renderer",
                                               "GL vendor",
                                               "GL version",
                                               "GL extensions length",
                                               "GL extensions hash",
                                               "game version",
                                               "OS",
                                               "OS version",
                                               "CPU",
                                               "logical cores",
                                               "memory",
                                               "display",
                                               "screen",
                                               "dump mode",
                                               "custom settings",
                                               "Framewise version"};
    return keys;
}

// Unknown names are written as text under their own name.
std::string systemRecordJson(const SystemRecord& record) {
    Json out = Json::object();
    bool schema = false;
    for (const auto& [name, value] : record.fields) {
        const KeyName* key = byShown(name);
        if (!key) {
            out[name] = value;
        } else if (name == kRecordSchemaKey) {
            // The layout written here, whatever the record was read as.
            out[key->stored] = std::stoi(kRecordSchema);
            schema = true;
        } else {
            out[key->stored] = storedValue(key->kind, value);
        }
    }
    // A record that never set the schema still gets one, so every file written names its layout.
    if (!schema) out["schema"] = std::stoi(kRecordSchema);
    return writeJson(out);
}

std::optional<SystemRecord> parseSystemRecord(const std::string& bytes) {
    // The size check comes before the JSON is read, so an oversized file is never parsed.
    if (bytes.size() > kMaxRecordBytes) return std::nullopt;
    const auto doc = readJson(bytes);
    if (!doc || !doc->is_object()) return std::nullopt;
    // Schema 3 keys are camelCase with figures as numbers; the records before
    // it (schema 2, and those without one) used the shown words and texts.
    // A name given twice (an old key beside its new one, in a hand-edited file)
    // is one field: the last value in the place of the first.
    SystemRecord r;
    // Maps each shown name to its index in r.fields. An old "GL vendor" and a new "glVendor" both
    // become "GL vendor": the first one's place, the last one's value.
    std::unordered_map<std::string, std::size_t> at;
    for (auto it = doc->begin(); it != doc->end(); ++it) {
        const KeyName* key = byStored(it.key());
        // An unknown key is read as Text, so a number under it comes back as its JSON text.
        auto value = shownValue(key ? key->kind : Kind::Text, it.value());
        if (!value) return std::nullopt; // a list or object: not a record
        std::string name = key ? key->shown : it.key();
        if (const auto seen = at.find(name); seen != at.end()) {
            r.fields[seen->second].second = std::move(*value);
            continue;
        }
        at.emplace(name, r.fields.size());
        r.fields.emplace_back(std::move(name), std::move(*value));
    }
    return r;
}

std::string systemRecordPath(const std::string& reportPath) {
    std::string stem = reportPath;
    // The extension is matched in any case: "x/FRWb_1.TXT" becomes "x/FRWb_1" plus the suffix. Any
    // other ending is kept, and the suffix goes after it.
    if (stem.size() >= 4) {
        std::string tail = stem.substr(stem.size() - 4);
        std::transform(tail.begin(), tail.end(), tail.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        if (tail == ".txt") stem.resize(stem.size() - 4);
    }
    return stem + kSystemSuffix;
}

// The name must have at least one character before the suffix; the suffix alone does not count.
bool isSystemRecordName(const std::string& name) {
    const std::string suffix = kSystemSuffix;
    return name.size() > suffix.size() &&
           name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0;
}

// A missing, unreadable or unparsable file gives nothing, and so does one whose "report" field is
// absent or differs from the report's file name.
std::optional<SystemRecord> readSystemRecord(const std::string& reportPath) {
    std::error_code ec;
    const auto path = core::fsPath(systemRecordPath(reportPath));
    if (!fs::is_regular_file(path, ec)) return std::nullopt;
    auto bytes = core::readAll(path);
    if (!bytes) return std::nullopt;
    auto record = parseSystemRecord(*bytes);
    // A record left by a report deleted since is not this report's.
    const std::string reportName = core::fsPath(reportPath).filename().string();
    if (!record) return std::nullopt;
    if (const auto* named = record->find("report"); !named || *named != reportName)
        return std::nullopt;
    return record;
}

// An existing file at path is refused, with that sentence given as the reason.
bool writeSystemRecord(const std::string& path, const SystemRecord& record, std::string& why) {
    return writeRecordBesideReport(path, systemRecordJson(record), WhenTaken::Refuse,
                                   "a file of that name is already there", why);
}

// The order of the set calls below is the order of fields in the written file.
SystemRecord gatherSystemRecord(const std::string& mainFolder, const core::GameProfile& game,
                                const std::string& reportName) {
    SystemRecord r;
    r.set("report", reportName);
    r.set("game", game.gameName);
    r.set("Framewise version", FRAMEWISE_VERSION);

    std::vector<std::string> texts;
    // Only dumps found present are read, in the table's row order. The renderer lines therefore
    // come from the last dump that holds each one.
    if (auto table = BuildDumpTable(mainFolder, nullptr, dumpPlaces(game))) {
        const DumpFolder folder(mainFolder, game);
        for (const auto& row : table->rows)
            for (const auto& name : row) {
                auto dump = ReadConsoleDump(folder, name);
                if (dump.status == DumpStatus::Present) texts.push_back(std::move(dump.text));
            }
    }
    const RendererLines gl = rendererFromDumps(texts, game.modeMarker);
    std::string version = gl.gameVersion;
    // An empty versionCvar means the game has none. Otherwise the cvar's value, when found,
    // replaces the engine's version line.
    if (*game.versionCvar) {
        const auto dump = ReadConsoleDump(DumpFolder(mainFolder, game), bench::kVersionDumpFile);
        if (dump.status == DumpStatus::Present)
            if (auto v = versionFromCvarDump(dump.text, game.versionCvar)) version = *v;
    }
    r.set("game version", version);
    r.set("screen", gl.screen);
    r.set("GL vendor", gl.vendor);
    r.set("renderer", gl.renderer);
    r.set("GL version", gl.version);
    // Left empty when no dump held a GL_EXTENSIONS line.
    r.set("GL extensions length", gl.extensionsLength ? std::to_string(*gl.extensionsLength) : "");
    r.set("GL extensions hash", gl.extensionsHash);

    const auto facts = platform::systemFacts();
    r.set("OS", facts.osName);
    r.set("OS version", facts.osVersion);
    r.set("CPU", facts.cpu);
    r.set("logical cores", facts.logicalCores ? std::to_string(facts.logicalCores) : "");
    // Integer division: 8589934592 bytes gives "8192 MiB". A size of 0 gives an empty field.
    r.set("memory",
          facts.memoryBytes ? std::to_string(facts.memoryBytes / (1024 * 1024)) + " MiB" : "");
    // An unknown width (0) leaves the display empty.
    r.set("display", facts.displayWidth > 0 ? std::to_string(facts.displayWidth) + "x" +
                                                  std::to_string(facts.displayHeight)
                                            : "");

    // The load the watcher measured; a run without it is whole, its load unmeasured.
    r.set(kRecordSchemaKey, kRecordSchema);
    // Without a load record, none of these keys is set, so machineLoad later reports the load as
    // not measured.
    if (const auto load = bench::readLoadRecord(mainFolder)) {
        char other[32];
        std::snprintf(other, sizeof other, "%.2f", load->otherProcessors());
        r.set(kOtherCpuKey, other);
        r.set(kProcessorsKey, std::to_string(load->processors));
        // Seconds are rounded to the nearest whole: 59.6 becomes 60.
        r.set(kWatchedKey, std::to_string(static_cast<long long>(std::lround(load->seconds))));
        r.set(kGovernorKey, load->governor);
        auto average = [](const std::optional<double>& v) {
            if (!v) return std::string();
            char buf[32];
            std::snprintf(buf, sizeof buf, "%.2f", *v);
            return std::string(buf);
        };
        r.set(kLoadStartKey, average(load->loadAtStart));
        r.set(kLoadEndKey, average(load->loadAtEnd));
    }

    // These fields are set only when the whole run record reads and parses. runs keeps the line
    // exactly as written.
    if (auto lines = core::readLines(core::fsPath(mainFolder + bench::kRunRecordFile))) {
        if (auto rec = parseRunRecord(*lines).record) {
            r.set("demo", rec->demo);
            r.set("levels", joined(rec->levels, ", "));
            r.set("resolutions", joined(rec->resolutions, ", "));
            r.set("runs", rec->runsLine);
            r.set("dump mode",
                  rec->mode == DumpMode::ThreePerDump ? "three per dump" : "one per dump");
            r.set("comment", rec->comment);
            std::string custom;
            // Custom settings are read only when a level is named exactly "Custom". The file's
            // non-empty lines are joined with "; ".
            if (std::find(rec->levels.begin(), rec->levels.end(), "Custom") != rec->levels.end())
                if (auto cfg = core::readLines(core::fsPath(mainFolder + "FRWb_custom.cfg")))
                    for (const auto& line : *cfg)
                        if (!line.empty()) custom += (custom.empty() ? "" : "; ") + line;
            r.set("custom settings", custom);
        }
    }
    return r;
}

} // namespace results
