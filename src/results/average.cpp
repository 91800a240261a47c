/*
 * Reads fps texts as exact scaled integers and averages them to hundredths. parseFigure turns a
 * text into its digits and a decimal scale. averageHundredths parses every figure, brings each to
 * the largest scale, sums them in 64 bits and divides once, rounding ties to even. hundredthsText
 * writes the resulting count back as the shortest decimal text.
 */
#include "results/average.h"

#include <algorithm>

namespace results {

namespace {

// Computes 10^n by repeated multiplication; an n of zero or below gives 1.
std::uint64_t pow10(int n) {
    std::uint64_t p = 1;
    while (n-- > 0)
        p *= 10;
    return p;
}

} // namespace

std::optional<Decimal> parseFigure(const std::string& text) {
    Decimal d;
    int digits = 0;
    bool point = false;
    for (char c : text) {
        if (c == '.' && !point) {
            point = true;
        } else if (c >= '0' && c <= '9') {
            // Digits on both sides of the point count, leading zeros included, so "0.5" uses two
            // of the allowed digits.
            if (++digits > kMaxFigureDigits) return std::nullopt;
            d.digits = d.digits * 10 + static_cast<std::uint64_t>(c - '0');
            // Each digit after the point raises the scale: "47.25" ends as digits 4725 with scale
            // 2.
            if (point) ++d.scale;
        } else {
            return std::nullopt;
        }
    }
    if (digits == 0) return std::nullopt;
    return d;
}

std::optional<std::uint64_t> averageHundredths(const std::vector<std::string>& figures) {
    if (figures.empty() || figures.size() > kMaxFigures) return std::nullopt;
    std::vector<Decimal> values;
    values.reserve(figures.size());
    int scale = 0;
    for (const auto& f : figures) {
        auto d = parseFigure(f);
        if (!d) return std::nullopt;
        scale = std::max(scale, d->scale);
        values.push_back(*d);
    }
    // Bring every figure to the finest scale. Integer and fraction digits together
    // stay within kMaxFigureDigits only per figure, so refuse a mix that would not fit.
    int widest = 0;
    for (const auto& v : values) {
        int intDigits = 0;
        for (std::uint64_t n = v.digits / pow10(v.scale); n > 0; n /= 10)
            ++intDigits;
        widest = std::max(widest, intDigits);
    }
    if (widest + scale > kMaxFigureDigits + 1) return std::nullopt;

    std::uint64_t sum = 0;
    for (const auto& v : values)
        sum += v.digits * pow10(scale - v.scale);

    // mean in hundredths = sum * 100 / (count * 10^scale)
    std::uint64_t num = sum, den = figures.size();
    // Example: "47.4" and "48" give scale 1 and sum 474+480=954; den is 2 and num is 9540, so q is
    // 4770, which is 47.70.
    if (scale >= 2)
        den *= pow10(scale - 2);
    else
        num *= pow10(2 - scale);
    std::uint64_t q = num / den, r = num % den;
    // Rounds half to even: a remainder of exactly half of den rounds up only an odd quotient.
    if (2 * r > den || (2 * r == den && q % 2 == 1)) ++q;
    if (q > kMaxAverageHundredths) return std::nullopt;
    return q;
}

std::string hundredthsText(std::uint64_t hundredths) {
    std::string t = std::to_string(hundredths / 100);
    unsigned cents = static_cast<unsigned>(hundredths % 100);
    if (cents == 0) return t;
    t += '.';
    t += static_cast<char>('0' + cents / 10);
    // A trailing zero in the hundredths is dropped: 3550 gives "35.5", and 4100 gives "41" at the
    // check above.
    if (cents % 10 != 0) t += static_cast<char>('0' + cents % 10);
    return t;
}

} // namespace results
