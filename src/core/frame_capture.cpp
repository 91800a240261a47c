#include "core/frame_capture.h"

#include "core/frame_times.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <numeric>

namespace core {

namespace {

std::vector<std::string_view> splitLines(std::string_view text, bool& lastCut) {
    std::vector<std::string_view> lines;
    std::size_t at = 0;
    lastCut = false;
    while (at < text.size()) {
        const auto end = text.find('\n', at);
        if (end == std::string_view::npos) {
            lines.push_back(text.substr(at));
            lastCut = true;
            break;
        }
        std::string_view line = text.substr(at, end - at);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        lines.push_back(line);
        at = end + 1;
    }
    return lines;
}

bool number(std::string_view field, double& value) {
    if (field.empty()) return false;
    // from_chars for double: exact and locale-free.
    auto [end, ec] = std::from_chars(field.data(), field.data() + field.size(), value);
    return ec == std::errc() && end == field.data() + field.size() && std::isfinite(value);
}

bool parseRow(std::string_view line, CapturedFrame& f) {
    double v[12];
    std::size_t n = 0, at = 0;
    for (;;) {
        const auto comma = line.find(',', at);
        const std::string_view field =
            line.substr(at, comma == std::string_view::npos ? std::string_view::npos : comma - at);
        if (n == 12 || !number(field, v[n])) return false;
        ++n;
        if (comma == std::string_view::npos) break;
        at = comma + 1;
    }
    if (n != 12 || v[1] <= 0 || v[11] < 0) return false;
    f.frameUs = v[1];
    f.cpuLoad = v[2];
    f.gpuLoad = v[3];
    f.cpuTemp = v[4];
    f.gpuTemp = v[5];
    f.gpuCoreClock = v[6];
    f.gpuMemClock = v[7];
    f.elapsedNs = v[11];
    return true;
}

} // namespace

std::optional<Capture> parseMangoHudLog(std::string_view text, std::string* why) {
    auto refuse = [&](const char* reason) -> std::optional<Capture> {
        if (why) *why = reason;
        return std::nullopt;
    };
    if (text.empty()) return refuse("the capture is empty");
    bool lastCut = false;
    const auto lines = splitLines(text, lastCut);
    // A row of system facts with its header, then the frames' header.
    if (lines.size() < 3 || lines[2] != kMangoHudFrameHeader)
        return refuse("the capture is not a frame log of the shape mangohud 0.6.8 writes");
    Capture c;
    for (std::size_t i = 3; i < lines.size(); ++i) {
        const bool cut = lastCut && i + 1 == lines.size();
        CapturedFrame f;
        if (cut || !parseRow(lines[i], f)) {
            c.damaged = true;
            c.why = cut ? "the capture ends part way through a frame's row"
                        : "row " + std::to_string(i + 1) + " of the capture is not a frame's row";
            break;
        }
        if (!c.frames.empty() && f.elapsedNs < c.frames.back().elapsedNs) {
            c.damaged = true;
            c.why = "the capture's clock runs backwards at row " + std::to_string(i + 1);
            break;
        }
        c.frames.push_back(f);
    }
    return c;
}

PlayResult playResult(long frames, double seconds, double fps) {
    PlayResult p{frames, seconds, 0.05};
    if (fps > 0 && frames > 0) {
        const double fromRate = static_cast<double>(frames) / fps;
        const double step = static_cast<double>(frames) * 0.05 / (fps * fps);
        if (step < p.resolutionSeconds) p = PlayResult{frames, fromRate, step};
    }
    return p;
}

namespace {

// The engine reads its clock somewhere in a frame, not at the swap, and a busy
// machine may stop it between the two: at each end of a play that costs up to
// a scheduler's time slice or two (up to 12 ms seen here with both cores busy).
constexpr double kClockReadSlackUs = 2 * 12000;

struct Fit {
    std::size_t best = 0, last = 0; // the closest start and the cluster's last start
};

// How far count frames from i are from lasting us. A Quake III engine starts
// its clock as the play's first frame begins and reads it as the last frame
// begins or ends: its time is that of all the play's frames, or of all but the
// last. The closer of the two is the stretch's distance.
double distance(const std::vector<double>& prefix, std::size_t i, std::size_t count, double us) {
    const double whole = prefix[i + count] - prefix[i];
    const double last = prefix[i + count] - prefix[i + count - 1];
    return std::min(std::abs(whole - us), std::abs(whole - last - us));
}

// The clusters of starts from `from` at which count frames last `us` within
// tol; starts less than half a play apart belong to one place.
std::vector<Fit> fits(const std::vector<double>& prefix, std::size_t from, std::size_t count,
                      double us, double tol, std::size_t maxClusters) {
    std::vector<Fit> out;
    const std::size_t n = prefix.size() - 1;
    if (count == 0 || n < count) return out;
    double bestDiff = 0;
    for (std::size_t i = from; i + count <= n; ++i) {
        const double diff = distance(prefix, i, count, us);
        if (diff > tol) continue;
        if (!out.empty() && i - out.back().last <= count / 2) {
            out.back().last = i;
            if (diff < bestDiff) {
                out.back().best = i;
                bestDiff = diff;
            }
            continue;
        }
        if (out.size() == maxClusters) break;
        out.push_back({i, i});
        bestDiff = diff;
    }
    return out;
}

} // namespace

std::vector<CutPlay> cutIntoPlays(const std::vector<double>& frameUs,
                                  const std::vector<PlayResult>& plays) {
    std::vector<double> prefix(frameUs.size() + 1, 0.0);
    for (std::size_t i = 0; i < frameUs.size(); ++i)
        prefix[i + 1] = prefix[i] + frameUs[i];
    auto tolerance = [](const PlayResult& p) {
        const double us = p.seconds * 1e6;
        return p.resolutionSeconds * 1e6 + 1000 + 0.002 * us + kClockReadSlackUs;
    };
    std::vector<CutPlay> out(plays.size());
    std::size_t cursor = 0;
    for (std::size_t k = 0; k < plays.size(); ++k) {
        const PlayResult& p = plays[k];
        CutPlay& cut = out[k];
        const std::string name = "play " + std::to_string(k + 1) + " (" +
                                 std::to_string(p.frames) + " frames)";
        if (p.frames < 2 || !(p.seconds > 0)) {
            cut.why = name + ": the engine's line gives no time to match";
            continue;
        }
        const auto count = static_cast<std::size_t>(p.frames);
        const auto mine = fits(prefix, cursor, count, p.seconds * 1e6, tolerance(p), 2);
        if (mine.empty()) {
            char seconds[32];
            std::snprintf(seconds, sizeof seconds, "%.3f", p.seconds);
            cut.why = name + ": no stretch of the capture took the engine's " + seconds + " s";
            continue;
        }
        const Fit here = mine.front();
        if (mine.size() > 1) {
            // A second place fits: it is the next play's own, or a play the
            // engine did not report. Only the first can be told from the other.
            std::size_t nextAt = frameUs.size();
            if (k + 1 < plays.size() && plays[k + 1].frames >= 2 && plays[k + 1].seconds > 0) {
                const auto next = fits(prefix, here.best + count,
                                       static_cast<std::size_t>(plays[k + 1].frames),
                                       plays[k + 1].seconds * 1e6, tolerance(plays[k + 1]), 1);
                if (!next.empty()) nextAt = next.front().best;
            }
            // The same place as the next play's stretch, give or take a frame or
            // two of the two plays' clocks, is that play's.
            if (mine[1].best + count / 2 < nextAt) {
                cut.why = name + ": more than one stretch of the capture fits it; not guessed";
                cursor = here.best + count;
                continue;
            }
        }
        cut.matched = true;
        cut.first = here.best;
        cut.frameUs.assign(frameUs.begin() + static_cast<std::ptrdiff_t>(here.best),
                           frameUs.begin() + static_cast<std::ptrdiff_t>(here.best + count));
        cursor = here.best + count;
    }
    return out;
}

std::optional<CaptureStats> captureStats(const std::vector<double>& frameUs) {
    if (frameUs.empty()) return std::nullopt;
    CaptureStats s;
    s.frames = frameUs.size();
    const double total = std::accumulate(frameUs.begin(), frameUs.end(), 0.0);
    s.totalMs = total / 1000.0;
    std::vector<double> sorted = frameUs;
    std::sort(sorted.begin(), sorted.end());
    s.slowestMs = sorted.back() / 1000.0;
    const auto rank = static_cast<std::size_t>(std::ceil(0.99 * static_cast<double>(s.frames)));
    s.p99Ms = sorted[std::max<std::size_t>(rank, 1) - 1] / 1000.0;
    auto low = [&](double share) {
        const double target = total * share;
        double sum = 0;
        for (auto t = sorted.rbegin(); t != sorted.rend(); ++t) {
            sum += *t;
            if (sum >= target) return 1e6 / *t;
        }
        return 1e6 / sorted.front();
    };
    s.low1Fps = low(0.01);
    s.low01Fps = low(0.001);
    const double median = sorted[(sorted.size() - 1) / 2];
    s.stutterFrames = static_cast<std::size_t>(
        std::count_if(frameUs.begin(), frameUs.end(), [&](double t) { return t > 2 * median; }));
    s.stutterShare = static_cast<double>(s.stutterFrames) / static_cast<double>(s.frames);
    return s;
}

bool lowStandsOnClamp(int lowFrameMs) {
    return lowFrameMs >= kFrameLogClampMs;
}

} // namespace core
