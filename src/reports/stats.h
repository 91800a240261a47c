#pragma once
// How much the runs of one setting spread, and whether two settings' figures
// differ by more than that spread: Welch's t-test, two-sided, at 95 %. Plain
// arithmetic on doubles, so that every figure and verdict is tested headless.
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace reports {

// The runs of one level and resolution.
struct Spread {
    std::size_t count = 0;
    double mean = 0, min = 0, max = 0;
    // Sample standard deviation (n - 1) and its ratio to the mean; only with two
    // or more figures, since one run says nothing about spread.
    std::optional<double> sd, relative;
};

// Nothing for no figures.
std::optional<Spread> spreadOf(const std::vector<double>& figures);

inline constexpr const char* kOneRunNoSpread = "one run: no spread";
inline constexpr const char* kOneRunNotJudged = "one run: not judged";

// "0.31" (two decimals), or "one run: no spread".
std::string sdText(const Spread& s);
// "0.6 %" (one decimal), or "one run: no spread".
std::string relativeText(const Spread& s);

// NotJudged: a side ran once. Busy: a side was measured while other programs
// kept the machine busy, so its figures say as much about them as about the game.
// LoadsDiffer: both were under the busy limit, but other programs used so much
// more during one than the other that the change may be theirs.
enum class Verdict { Faster, Slower, WithinNoise, NotJudged, Busy, LoadsDiffer };

// "faster", "slower", "within noise", "one run: not judged",
// "not judged: the machine was busy", "not judged: the loads differed".
const char* verdictText(Verdict v);

struct Judgement {
    Verdict verdict = Verdict::NotJudged;
    // Welch's t of other against base (positive: other is higher), its
    // Welch-Satterthwaite degrees of freedom and the two-sided 95 % critical
    // value; absent when not judged. With no spread on either side t is
    // infinite (any difference is a change, none is within noise) and df is
    // n1 + n2 - 2.
    std::optional<double> t, df, critical;
    // For Busy: the report or reports measured on a busy machine, as their reader
    // knows them, and by their short labels ("B", "A and B").
    std::string busyDuring, busyShort;
    // For LoadsDiffer: both reports with their loads, "<report> 0.1 of 2 and <report> 0.9 of 2".
    std::string loadsApart;
};

// The verdict as said in full: verdictText, for Busy "not judged: the machine
// was busy during <report>", for LoadsDiffer "not judged: the loads differed
// (<report> 0.1 of 2 and <report> 0.9 of 2)".
std::string verdictText(const Judgement& j);

// The verdict as a table cell says it: "faster", "slower", "within noise",
// "not judged (one run)", "not judged (busy: B)", "not judged (loads differ)".
std::string shortVerdictText(const Judgement& j);

// What the machine's load says of a pair, worked out by the caller from the
// reports' load records; all empty when it keeps nothing from being judged.
struct LoadCheck {
    std::string busy, busyShort; // the busy side or sides, in full and by short label
    std::string apart;           // both sides with their loads, when not alike
};

// The smallest change that matters, in per cent, unless the player sets another.
inline constexpr double kDefaultMinChange = 2.0;

// Judges other against base by the whole rule: faster or slower only when
// Welch's test finds the change at 95 %, the change of the averages (percent,
// as shown to one decimal) is larger than minChange per cent, and the load
// check keeps nothing back (neither side busy, their loads alike). Otherwise
// within noise, not judged for a busy machine or loads that differ, or not
// judged for a side with one run.
Judgement judge(const std::vector<double>& base, const std::vector<double>& other,
                std::optional<double> percent, double minChange, const LoadCheck& load);
// The same with only the busy side or sides named (empty: none was busy).
Judgement judge(const std::vector<double>& base, const std::vector<double>& other,
                std::optional<double> percent, double minChange, const std::string& busyDuring);

// Judges other against base: faster when other's mean is higher beyond noise.
// Not judged when a side has fewer than two figures.
Judgement welch(const std::vector<double>& base, const std::vector<double>& other);

// Student's t distribution with df degrees of freedom (df > 0, not necessarily
// whole): P(T <= t), and the t with P(T <= t) = p for 0 < p < 1.
double studentTCdf(double t, double df);
double studentTQuantile(double p, double df);

// The regularized incomplete beta function I_x(a, b), for a, b > 0, 0 <= x <= 1.
double incompleteBeta(double x, double a, double b);

} // namespace reports
