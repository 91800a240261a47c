/*
 * Measures how one setting's run figures spread and judges two sets of figures against each other.
 * spreadOf gives mean, extremes and sample standard deviation. welch turns two spreads into
 * Welch's t, its degrees of freedom and the two-sided 95 % critical value, which studentTQuantile
 * finds by bisection on studentTCdf, itself built on incompleteBeta and its continued fraction.
 * judge calls welch first, then lets the load check and the minimum change hold back a Faster or
 * Slower verdict. The text functions give spreads and verdicts the words the tables show.
 */
#include "reports/stats.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

namespace reports {

namespace {

// A result that rounds to zero loses its minus sign: -0.004 at two decimals prints "-0.00", which
// holds only "-0." characters and starts with '-', so "0.00" is returned.
std::string fixed(double v, int decimals) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.*f", decimals, v);
    std::string s = buf;
    if (s.find_first_not_of("-0.") == std::string::npos && s.front() == '-') s.erase(0, 1);
    return s;
}

// Continued fraction of the incomplete beta function (modified Lentz), which
// converges fast for x < (a + 1) / (a + b + 2).
double betaFraction(double x, double a, double b) {
    // tiny replaces any denominator that comes too close to zero, so no step divides by zero; the
    // loop ends when a full step changes h by less than eps, or after 1000 terms.
    constexpr double tiny = 1e-300;
    constexpr double eps = 1e-15;
    double c = 1, d = 1 - (a + b) * x / (a + 1);
    if (std::fabs(d) < tiny) d = tiny;
    d = 1 / d;
    double h = d;
    for (int m = 1; m <= 1000; ++m) {
        const double m2 = 2.0 * m;
        // Each pass applies the even term (this aa) and then the odd one (the second aa); only the
        // odd step's factor is tested for convergence.
        double aa = m * (b - m) * x / ((a + m2 - 1) * (a + m2));
        d = 1 + aa * d;
        if (std::fabs(d) < tiny) d = tiny;
        c = 1 + aa / c;
        if (std::fabs(c) < tiny) c = tiny;
        d = 1 / d;
        h *= d * c;
        aa = -(a + m) * (a + b + m) * x / ((a + m2) * (a + m2 + 1));
        d = 1 + aa * d;
        if (std::fabs(d) < tiny) d = tiny;
        c = 1 + aa / c;
        if (std::fabs(c) < tiny) c = tiny;
        d = 1 / d;
        const double step = d * c;
        h *= step;
        if (std::fabs(step - 1) < eps) break;
    }
    return h;
}

} // namespace

std::optional<Spread> spreadOf(const std::vector<double>& figures) {
    // One figure still gives count, mean, min and max, but leaves sd and relative empty.
    if (figures.empty()) return std::nullopt;
    Spread s;
    s.count = figures.size();
    double sum = 0;
    for (double f : figures)
        sum += f;
    s.mean = sum / static_cast<double>(s.count);
    s.min = *std::min_element(figures.begin(), figures.end());
    s.max = *std::max_element(figures.begin(), figures.end());
    if (s.count >= 2) {
        double squares = 0;
        for (double f : figures)
            squares += (f - s.mean) * (f - s.mean);
        // Divides by count - 1: figures 40 and 42 give mean 41, squares 2 and sd sqrt(2), about
        // 1.41.
        s.sd = std::sqrt(squares / static_cast<double>(s.count - 1));
        // A zero mean leaves relative empty, which relativeText shows as "-".
        if (s.mean != 0) s.relative = *s.sd / s.mean;
    }
    return s;
}

std::string sdText(const Spread& s) {
    return s.sd ? fixed(*s.sd, 2) : kOneRunNoSpread;
}

std::string relativeText(const Spread& s) {
    if (!s.sd) return kOneRunNoSpread;
    if (!s.relative) return "-";
    // A relative of 0.006 gives "0.6 %".
    return fixed(*s.relative * 100, 1) + " %";
}

const char* verdictText(Verdict v) {
    switch (v) {
    case Verdict::Faster:
        return "faster";
    case Verdict::Slower:
        return "slower";
    case Verdict::WithinNoise:
        return "within noise";
    case Verdict::Busy:
        return "not judged: the machine was busy";
    case Verdict::LoadsDiffer:
        return "not judged: the loads differed";
    case Verdict::NotJudged:
        // NotJudged falls through to the shared one-run text.
        break;
    }
    return kOneRunNotJudged;
}

std::string verdictText(const Judgement& j) {
    if (j.verdict == Verdict::Busy && !j.busyDuring.empty())
        return std::string(verdictText(j.verdict)) + " during " + j.busyDuring;
    if (j.verdict == Verdict::LoadsDiffer && !j.loadsApart.empty())
        return std::string(verdictText(j.verdict)) + " (" + j.loadsApart + ")";
    return verdictText(j.verdict);
}

std::string shortVerdictText(const Judgement& j) {
    switch (j.verdict) {
    case Verdict::Faster:
    case Verdict::Slower:
    case Verdict::WithinNoise:
        return verdictText(j.verdict);
    case Verdict::Busy:
        return j.busyShort.empty() ? std::string("not judged (busy)")
                                   : "not judged (busy: " + j.busyShort + ")";
    case Verdict::LoadsDiffer:
        return "not judged (loads differ)";
    case Verdict::NotJudged:
        break;
    }
    return "not judged (one run)";
}

Judgement judge(const std::vector<double>& base, const std::vector<double>& other,
                std::optional<double> percent, double minChange, const std::string& busyDuring) {
    // The one busy text serves as both the full and the short label, and no loads-apart text is
    // given.
    return judge(base, other, percent, minChange, LoadCheck{busyDuring, busyDuring, {}});
}

Judgement judge(const std::vector<double>& base, const std::vector<double>& other,
                std::optional<double> percent, double minChange, const LoadCheck& load) {
    // welch runs even when the load holds the verdict back, so t, df and critical are still
    // reported.
    Judgement j = welch(base, other);
    // The machine's load is said first: more runs would not mend it.
    if (!load.busy.empty()) {
        j.verdict = Verdict::Busy;
        j.busyDuring = load.busy;
        j.busyShort = load.busyShort;
        return j;
    }
    if (!load.apart.empty()) {
        j.verdict = Verdict::LoadsDiffer;
        j.loadsApart = load.apart;
        return j;
    }
    // NotJudged and WithinNoise from welch stand; only a change welch found is held against
    // minChange.
    if (j.verdict != Verdict::Faster && j.verdict != Verdict::Slower) return j;
    // As shown, so that a change read as "+2.0 %" is never called larger than 2 %.
    // From 0 fps no percentage can be given, and Welch's test alone decides.
    if (percent && std::round(std::fabs(*percent) * 10) / 10 <= minChange)
        j.verdict = Verdict::WithinNoise;
    return j;
}

double incompleteBeta(double x, double a, double b) {
    if (x <= 0) return 0;
    if (x >= 1) return 1;
    // x^a (1-x)^b / B(a, b), worked in logarithms so that large a and b do not overflow.
    const double front = std::exp(std::lgamma(a + b) - std::lgamma(a) - std::lgamma(b) +
                                  a * std::log(x) + b * std::log1p(-x));
    // The fraction converges on one side of the mean; the other side by symmetry.
    if (x < (a + 1) / (a + b + 2)) return front * betaFraction(x, a, b) / a;
    return 1 - front * betaFraction(1 - x, b, a) / b;
}

double studentTCdf(double t, double df) {
    if (std::isinf(t)) return t > 0 ? 1 : 0;
    // P(|T| > |t|) = I_{df/(df+t^2)}(df/2, 1/2)
    const double tail = incompleteBeta(df / (df + t * t), df / 2, 0.5) / 2;
    return t >= 0 ? 1 - tail : tail;
}

double studentTQuantile(double p, double df) {
    if (p <= 0) return -std::numeric_limits<double>::infinity();
    if (p >= 1) return std::numeric_limits<double>::infinity();
    if (p == 0.5) return 0;
    // The CDF rises steadily: widen a bracket, then halve it to the last bit.
    const bool upper = p > 0.5;
    const double want = upper ? p : 1 - p;
    double lo = 0, hi = 1;
    // lo = 0 has CDF 0.5, below want, so doubling hi until its CDF reaches want brackets the
    // answer.
    while (studentTCdf(hi, df) < want && hi < 1e300)
        hi *= 2;
    // Halves until the bracket is narrower than 1e-14 of hi, or 200 times; a lower p is solved in
    // the upper tail and negated, so 0.025 gives minus the t for 0.975.
    for (int i = 0; i < 200 && hi - lo > 1e-14 * hi; ++i) {
        const double mid = (lo + hi) / 2;
        (studentTCdf(mid, df) < want ? lo : hi) = mid;
    }
    const double t = (lo + hi) / 2;
    return upper ? t : -t;
}

Judgement welch(const std::vector<double>& base, const std::vector<double>& other) {
    Judgement j;
    auto a = spreadOf(base), b = spreadOf(other);
    // An empty side or a side with one figure leaves NotJudged, with t, df and critical absent.
    if (!a || !b || !a->sd || !b->sd) return j;
    const double n1 = static_cast<double>(a->count), n2 = static_cast<double>(b->count);
    // The squared standard errors of each mean.
    const double q1 = *a->sd * *a->sd / n1, q2 = *b->sd * *b->sd / n2;
    const double diff = b->mean - a->mean;
    if (q1 + q2 == 0) {
        // Every run of each side gave the same figure: nothing to tell a change
        // from but the change itself.
        j.df = n1 + n2 - 2;
        j.critical = studentTQuantile(0.975, *j.df);
        if (diff == 0) {
            j.t = 0;
            j.verdict = Verdict::WithinNoise;
        } else {
            j.t = diff > 0 ? std::numeric_limits<double>::infinity()
                           : -std::numeric_limits<double>::infinity();
            j.verdict = diff > 0 ? Verdict::Faster : Verdict::Slower;
        }
        return j;
    }
    j.t = diff / std::sqrt(q1 + q2);
    // Welch–Satterthwaite: three runs a side with sd 1 give q1 = q2 = 1/3, so df = (4/9) / (1/18 +
    // 1/18) = 4 and the critical value is about 2.776.
    j.df = (q1 + q2) * (q1 + q2) / (q1 * q1 / (n1 - 1) + q2 * q2 / (n2 - 1));
    j.critical = studentTQuantile(0.975, *j.df);
    // A t exactly at the critical value counts as within noise.
    if (std::fabs(*j.t) <= *j.critical)
        j.verdict = Verdict::WithinNoise;
    else
        j.verdict = *j.t > 0 ? Verdict::Faster : Verdict::Slower;
    return j;
}

} // namespace reports
