#include "results/frame_times.h"

#include "bench/levels.h"
#include "bench/run_record.h"
#include "bench/script_chain.h"
#include "core/folders.h"
#include "core/textfile.h"
#include "platform/files.h"
#include "results/report_reader.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <variant>

namespace results {

namespace {

constexpr const char* kLogExtension = ".log";

// ---- a small JSON reader, enough for what frameTimesJson writes ----

struct Json;
using JsonObject = std::map<std::string, Json>;
using JsonArray = std::vector<Json>;
struct Json {
    std::variant<std::nullptr_t, bool, double, std::string, std::shared_ptr<JsonArray>,
                 std::shared_ptr<JsonObject>>
        v;
    const Json* at(const std::string& key) const {
        auto o = std::get_if<std::shared_ptr<JsonObject>>(&v);
        if (!o) return nullptr;
        auto it = (*o)->find(key);
        return it == (*o)->end() ? nullptr : &it->second;
    }
    const JsonArray* array() const {
        auto a = std::get_if<std::shared_ptr<JsonArray>>(&v);
        return a ? a->get() : nullptr;
    }
    std::optional<double> number() const {
        if (auto d = std::get_if<double>(&v)) return *d;
        return std::nullopt;
    }
    std::string text() const {
        if (auto s = std::get_if<std::string>(&v)) return *s;
        return {};
    }
    bool truth() const {
        auto b = std::get_if<bool>(&v);
        return b && *b;
    }
};

class JsonReader {
  public:
    explicit JsonReader(const std::string& s) : s_(s) {}
    std::optional<Json> read() {
        auto v = value(0);
        blanks();
        if (!v || at_ != s_.size()) return std::nullopt;
        return v;
    }

  private:
    const std::string& s_;
    std::size_t at_ = 0;
    void blanks() {
        while (at_ < s_.size() && (s_[at_] == ' ' || s_[at_] == '\n' || s_[at_] == '\r' || s_[at_] == '\t'))
            ++at_;
    }
    bool take(char c) {
        blanks();
        if (at_ < s_.size() && s_[at_] == c) {
            ++at_;
            return true;
        }
        return false;
    }
    std::optional<std::string> string() {
        if (!take('"')) return std::nullopt;
        std::string out;
        while (at_ < s_.size() && s_[at_] != '"') {
            char c = s_[at_++];
            if (c == '\\') {
                if (at_ >= s_.size()) return std::nullopt;
                const char e = s_[at_++];
                if (e == 'n') c = '\n';
                else if (e == 't') c = '\t';
                else if (e == 'r') c = '\r';
                else if (e == 'u') {
                    if (at_ + 4 > s_.size()) return std::nullopt;
                    const unsigned code = static_cast<unsigned>(std::stoul(s_.substr(at_, 4), nullptr, 16));
                    at_ += 4;
                    if (code < 0x80) {
                        out += static_cast<char>(code);
                    } else if (code < 0x800) {
                        out += static_cast<char>(0xC0 | (code >> 6));
                        out += static_cast<char>(0x80 | (code & 0x3F));
                    } else {
                        out += static_cast<char>(0xE0 | (code >> 12));
                        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
                        out += static_cast<char>(0x80 | (code & 0x3F));
                    }
                    continue;
                } else c = e;
            }
            out += c;
        }
        if (at_ >= s_.size()) return std::nullopt;
        ++at_;
        return out;
    }
    std::optional<Json> value(int depth) {
        if (depth > 16) return std::nullopt;
        blanks();
        if (at_ >= s_.size()) return std::nullopt;
        const char c = s_[at_];
        if (c == '{') {
            ++at_;
            auto o = std::make_shared<JsonObject>();
            if (!take('}')) {
                do {
                    auto key = string();
                    if (!key || !take(':')) return std::nullopt;
                    auto v = value(depth + 1);
                    if (!v) return std::nullopt;
                    (*o)[*key] = std::move(*v);
                } while (take(','));
                if (!take('}')) return std::nullopt;
            }
            return Json{o};
        }
        if (c == '[') {
            ++at_;
            auto a = std::make_shared<JsonArray>();
            if (!take(']')) {
                do {
                    auto v = value(depth + 1);
                    if (!v) return std::nullopt;
                    a->push_back(std::move(*v));
                } while (take(','));
                if (!take(']')) return std::nullopt;
            }
            return Json{a};
        }
        if (c == '"') {
            auto t = string();
            if (!t) return std::nullopt;
            return Json{*t};
        }
        for (const auto& [word, j] : {std::pair<const char*, Json>{"null", Json{nullptr}},
                                      {"true", Json{true}}, {"false", Json{false}}}) {
            if (s_.compare(at_, std::string(word).size(), word) == 0) {
                at_ += std::string(word).size();
                return j;
            }
        }
        const std::size_t from = at_;
        while (at_ < s_.size() && std::string_view("+-0123456789.eE").find(s_[at_]) != std::string_view::npos)
            ++at_;
        if (from == at_) return std::nullopt;
        try {
            std::size_t used = 0;
            const double d = std::stod(s_.substr(from, at_ - from), &used);
            if (used != at_ - from) return std::nullopt;
            return Json{d};
        } catch (...) {
            return std::nullopt;
        }
    }
};

// ---- writing ----

std::string number(double d, int decimals) {
    if (!std::isfinite(d)) return "null";
    char text[64];
    std::snprintf(text, sizeof text, "%.*f", decimals, d);
    return text;
}

std::string optionalNumber(const std::optional<double>& d) {
    return d ? number(*d, 4) : "null";
}

std::string figuresJson(const FrameFigures& f) {
    return "\"frames\": " + std::to_string(f.frames) +
           ", \"lastFramesOnly\": " + (f.lastFramesOnly ? "true" : "false") +
           ", \"engine\": {\"frames\": " + std::to_string(f.engine.frames) +
           ", \"seconds\": " + number(f.engine.seconds, 1) + ", \"fps\": " + number(f.engine.fps, 1) +
           ", \"minMs\": " + number(f.engine.minMs, 1) + ", \"avgMs\": " + number(f.engine.avgMs, 1) +
           ", \"maxMs\": " + number(f.engine.maxMs, 1) + ", \"sdMs\": " + number(f.engine.sdMs, 1) +
           "}, \"low1Fps\": " + optionalNumber(f.low1Fps) +
           ", \"low01Fps\": " + optionalNumber(f.low01Fps) + ", \"p99Ms\": " + number(f.p99Ms, 1) +
           ", \"slowestMs\": " + std::to_string(f.slowestMs) +
           ", \"stutterFrames\": " + std::to_string(f.stutterFrames) +
           ", \"stutterShare\": " + number(f.stutterShare, 4);
}

std::optional<FrameFigures> figuresFrom(const Json& j) {
    const Json* frames = j.at("frames");
    if (!frames || !frames->number()) return std::nullopt;
    FrameFigures f;
    f.frames = static_cast<std::size_t>(*frames->number());
    if (const Json* l = j.at("lastFramesOnly")) f.lastFramesOnly = l->truth();
    if (const Json* e = j.at("engine")) {
        auto n = [&](const char* key) {
            const Json* v = e->at(key);
            return v && v->number() ? *v->number() : 0.0;
        };
        f.engine = {static_cast<long>(n("frames")), n("seconds"), n("fps"), n("minMs"),
                    n("avgMs"),                     n("maxMs"),   n("sdMs")};
    }
    auto opt = [&](const char* key) -> std::optional<double> {
        const Json* v = j.at(key);
        return v ? v->number() : std::nullopt;
    };
    f.low1Fps = opt("low1Fps");
    f.low01Fps = opt("low01Fps");
    f.p99Ms = opt("p99Ms").value_or(0);
    f.slowestMs = static_cast<int>(opt("slowestMs").value_or(0));
    f.stutterFrames = static_cast<std::size_t>(opt("stutterFrames").value_or(0));
    f.stutterShare = opt("stutterShare").value_or(0);
    return f;
}

} // namespace

std::string frameTimesPath(const std::string& reportPath) {
    std::string stem = reportPath;
    if (stem.size() >= 4 && stem.compare(stem.size() - 4, 4, ".txt") == 0) stem.resize(stem.size() - 4);
    return stem + kFrameTimesSuffix;
}

const SettingFrameTimes* FrameTimesRecord::find(const std::string& level, const std::string& width,
                                                const std::string& height) const {
    for (const auto& s : settings)
        if (s.level == level && s.width == width && s.height == height) return &s;
    return nullptr;
}

std::optional<FrameFigures> runFigures(const core::FrameLog& log, std::vector<int>* played) {
    if (!log.engine) return std::nullopt;
    const auto order = core::playedOrder(log.ms, log.engine->frames);
    const auto stats = core::frameStats(order);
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
    if (played) *played = order;
    return f;
}

std::optional<FrameFigures> settingFigures(const std::vector<RunFrameTimes>& runs) {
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
    auto meanOptional = [&](auto get) -> std::optional<double> {
        double sum = 0;
        for (const auto* f : with) {
            const std::optional<double> v = get(*f);
            if (!v) return std::nullopt;
            sum += *v;
        }
        return sum / n;
    };
    s.engine.minMs = with.front()->engine.minMs;
    for (const auto* f : with) {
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
    s.stutterShare = s.frames ? static_cast<double>(s.stutterFrames) / static_cast<double>(s.frames) : 0;
    return s;
}

GatheredFrameTimes gatherFrameTimes(const std::string& mainFolder, const DumpNotes& notes,
                                    const std::string& reportName) {
    GatheredFrameTimes out;
    out.record.report = reportName;
    for (const auto& line : notes.settings) {
        SettingFrameTimes setting{levelWord(line.row), line.resolution.width,
                                  line.resolution.height, std::nullopt, {}};
        int run = 0;
        for (const auto& source : line.runs) {
            RunFrameTimes r;
            r.run = ++run;
            r.log = bench::frameLogName(source.dump, source.resultInDump);
            std::string why;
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
                out.held.push_back(r.log);
            }
            setting.runs.push_back(std::move(r));
        }
        setting.figures = settingFigures(setting.runs);
        out.record.settings.push_back(std::move(setting));
    }
    std::sort(out.held.begin(), out.held.end());
    return out;
}

std::string frameTimesJson(const FrameTimesRecord& record) {
    std::string out = "{\n  \"report\": " + jsonText(record.report) + ",\n  \"settings\": [";
    bool firstSetting = true;
    for (const auto& s : record.settings) {
        out += firstSetting ? "\n" : ",\n";
        firstSetting = false;
        out += "    {\"level\": " + jsonText(s.level) + ", \"width\": " + jsonText(s.width) +
               ", \"height\": " + jsonText(s.height) + ",\n     \"figures\": " +
               (s.figures ? "{" + figuresJson(*s.figures) + "}" : std::string("null")) +
               ",\n     \"runs\": [";
        bool firstRun = true;
        for (const auto& r : s.runs) {
            out += firstRun ? "\n" : ",\n";
            firstRun = false;
            out += "      {\"run\": " + std::to_string(r.run) + ", \"log\": " + jsonText(r.log);
            if (r.figures) {
                out += ", " + figuresJson(*r.figures) + ",\n       \"frameMs\": [";
                for (std::size_t i = 0; i < r.frameMs.size(); ++i)
                    out += (i ? "," : "") + std::to_string(r.frameMs[i]);
                out += "]}";
            } else {
                out += ", \"missing\": " + jsonText(r.missing) + "}";
            }
        }
        out += "]}";
    }
    out += "\n  ]\n}\n";
    return out;
}

std::optional<FrameTimesRecord> parseFrameTimes(const std::string& text) {
    if (text.size() > 64u << 20) return std::nullopt;
    auto root = JsonReader(text).read();
    if (!root) return std::nullopt;
    FrameTimesRecord record;
    const Json* report = root->at("report");
    const Json* settings = root->at("settings");
    if (!report || !settings || !settings->array()) return std::nullopt;
    record.report = report->text();
    for (const Json& s : *settings->array()) {
        SettingFrameTimes setting;
        for (auto [key, field] : {std::pair{"level", &setting.level}, {"width", &setting.width},
                                  {"height", &setting.height}})
            if (const Json* v = s.at(key)) *field = v->text();
        if (const Json* f = s.at("figures")) setting.figures = figuresFrom(*f);
        if (const Json* runs = s.at("runs"); runs && runs->array()) {
            for (const Json& r : *runs->array()) {
                RunFrameTimes run;
                if (const Json* n = r.at("run"); n && n->number()) run.run = static_cast<int>(*n->number());
                if (const Json* l = r.at("log")) run.log = l->text();
                if (const Json* m = r.at("missing")) run.missing = m->text();
                run.figures = figuresFrom(r);
                if (const Json* ms = r.at("frameMs"); ms && ms->array())
                    for (const Json& t : *ms->array())
                        run.frameMs.push_back(static_cast<int>(t.number().value_or(0)));
                setting.runs.push_back(std::move(run));
            }
        }
        record.settings.push_back(std::move(setting));
    }
    return record;
}

std::optional<FrameTimesRecord> readFrameTimes(const std::string& reportPath) {
    auto bytes = core::readAll(core::fsPath(frameTimesPath(reportPath)));
    if (!bytes) return std::nullopt;
    auto record = parseFrameTimes(*bytes);
    // One left by a report deleted since is not this report's.
    if (!record || record->report != core::fsPath(reportPath).filename().string()) return std::nullopt;
    return record;
}

bool writeFrameTimes(const std::string& path, const FrameTimesRecord& record, std::string& why) {
    const std::string bytes = core::withCrLf(frameTimesJson(record));
    switch (core::writeNewFile(core::fsPath(path), bytes, &why)) {
    case core::Placed::Written:
        return true;
    case core::Placed::Taken:
        if (core::readAll(core::fsPath(path)) == bytes) return true;
        why = "another file stands under that name";
        return false;
    case core::Placed::Failed:
        return false;
    }
    return false;
}

std::vector<std::string> frameLogFiles(const std::string& mainFolder) {
    std::vector<std::string> out;
    for (auto& name : platform::listFiles(mainFolder)) {
        if (name.rfind(bench::kToolFilePrefix, 0) != 0 || name == bench::kWarmUpLogFile) continue;
        const std::string ext = kLogExtension;
        if (name.size() > ext.size() && name.compare(name.size() - ext.size(), ext.size(), ext) == 0)
            out.push_back(std::move(name));
    }
    std::sort(out.begin(), out.end());
    return out;
}

std::string frameFiguresText(const FrameFigures& f) {
    auto fps = [](const std::optional<double>& v) {
        return v ? number(*v, 1) + " fps" : std::string("too fast to time");
    };
    std::string text = "1% low " + fps(f.low1Fps) + ", 0.1% low " + fps(f.low01Fps) +
                       "; engine " + number(f.engine.minMs, 1) + "/" + number(f.engine.avgMs, 1) +
                       "/" + number(f.engine.maxMs, 1) + "/" + number(f.engine.sdMs, 1) +
                       " ms; 99th percentile " + number(f.p99Ms, 1) + " ms; slowest " +
                       std::to_string(f.slowestMs) + " ms; stutter " +
                       std::to_string(f.stutterFrames) + " of " + std::to_string(f.frames) +
                       " frames (" + number(f.stutterShare * 100, 1) + " %)";
    if (f.lastFramesOnly) text += std::string(" (") + core::kLastFramesOnly + ")";
    return text;
}

} // namespace results

namespace results {

namespace {

std::string settingLabel(const ReportRow& row) {
    return row.level + " " + row.width + "x" + row.height;
}

} // namespace

std::string frameTimesText(const ReportTable& table, const std::optional<FrameTimesRecord>& record) {
    if (!record) return std::string(core::kNoFrameTimes) + "\n";
    std::string out = "FRAME TIMES:\n";
    for (const auto& row : table.rows) {
        if (!row.complete) continue;
        out += "  " + settingLabel(row) + ": average " +
               (row.average.empty() ? (row.figures.empty() ? "-" : row.figures.front())
                                    : row.average) +
               " fps, ";
        const auto* s = record->find(row.level, row.width, row.height);
        if (!s || !s->figures) {
            out += "no frame-time log\n";
            continue;
        }
        out += frameFiguresText(*s->figures) + "\n";
    }
    return out;
}

std::string withFrameTimesJson(const std::string& reportJsonText,
                               const std::optional<FrameTimesRecord>& record) {
    const auto close = reportJsonText.rfind('}');
    if (close == std::string::npos) return reportJsonText;
    std::string field;
    if (!record) {
        field = ",\n  \"frameTimes\": null,\n  \"frameTimesNote\": " + jsonText(core::kNoFrameTimes);
    } else {
        field = ",\n  \"frameTimes\": [";
        bool first = true;
        for (const auto& s : record->settings) {
            field += first ? "\n" : ",\n";
            first = false;
            field += "    {\"level\": " + jsonText(s.level) + ", \"width\": " + jsonText(s.width) +
                     ", \"height\": " + jsonText(s.height) + ", \"figures\": " +
                     (s.figures ? "{" + figuresJson(*s.figures) + "}" : std::string("null")) +
                     ", \"runs\": [";
            for (std::size_t i = 0; i < s.runs.size(); ++i) {
                const auto& r = s.runs[i];
                field += (i ? ", " : "") + std::string("{\"run\": ") + std::to_string(r.run) +
                         (r.figures ? ", " + figuresJson(*r.figures)
                                    : ", \"missing\": " + jsonText(r.missing)) +
                         "}";
            }
            field += "]}";
        }
        field += "\n  ]";
    }
    std::string body = reportJsonText.substr(0, close);
    while (!body.empty() && (body.back() == '\n' || body.back() == ' ')) body.pop_back();
    return body + field + "\n" + reportJsonText.substr(close);
}

std::string withFrameTimesCsv(const std::string& reportCsvText, const ReportTable& table,
                              const std::optional<FrameTimesRecord>& record) {
    if (!record) return reportCsvText;
    // The report's CSV has a header line, then one line per row of the table in
    // order, then one per setting that did not run.
    std::vector<std::string> lines;
    for (std::size_t at = 0; at < reportCsvText.size();) {
        auto end = reportCsvText.find("\r\n", at);
        if (end == std::string::npos) end = reportCsvText.size();
        lines.push_back(reportCsvText.substr(at, end - at));
        at = end + 2;
    }
    if (lines.empty()) return reportCsvText;
    const std::string empty = ",,,,,,,,,,,";
    lines[0] += ",low1Fps,low01Fps,engineMinMs,engineAvgMs,engineMaxMs,engineSdMs,p99Ms,"
                "slowestMs,stutterFrames,stutterShare,loggedFrames,frameTimesCover";
    for (std::size_t i = 1; i < lines.size(); ++i) {
        const SettingFrameTimes* s = nullptr;
        if (i - 1 < table.rows.size() && table.rows[i - 1].complete)
            s = record->find(table.rows[i - 1].level, table.rows[i - 1].width,
                             table.rows[i - 1].height);
        if (!s || !s->figures) {
            lines[i] += empty;
            continue;
        }
        const auto& f = *s->figures;
        auto opt = [](const std::optional<double>& v) { return v ? number(*v, 2) : std::string(); };
        lines[i] += "," + opt(f.low1Fps) + "," + opt(f.low01Fps) + "," + number(f.engine.minMs, 1) +
                    "," + number(f.engine.avgMs, 2) + "," + number(f.engine.maxMs, 1) + "," +
                    number(f.engine.sdMs, 2) + "," + number(f.p99Ms, 1) + "," +
                    std::to_string(f.slowestMs) + "," + std::to_string(f.stutterFrames) + "," +
                    number(f.stutterShare, 4) + "," + std::to_string(f.frames) + "," +
                    (f.lastFramesOnly ? core::kLastFramesOnly : "the whole run");
    }
    std::string out;
    for (const auto& l : lines)
        out += l + "\r\n";
    return out;
}

} // namespace results
