/*
 * Applies the busy limit and the rule for alike loads to recorded machine loads. It also turns
 * limits and loads into the words and numbers the reports print. parseBusyLimit reads a limit as
 * the player types it. busyLimitText, loadFigure and loadText say limits and loads back.
 */
#include "reports/load_rule.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace reports {

bool loadsAlike(const results::MachineLoad& a, const results::MachineLoad& b) {
    // Loads are compared as shares of their own processors, so 1.0 of 2 and 2.0 of 4 are alike. A
    // load recorded with no processors is never alike to anything.
    if (a.processors < 1 || b.processors < 1) return false;
    const double apart = std::fabs(a.otherProcessors / a.processors - b.otherProcessors / b.processors);
    // The figures are recorded to two decimals: 0.90 and 1.10 of 2 are 10 % apart, not a hair more.
    return apart <= kAlikeShare + 1e-9;
}

std::optional<BusyLimit> parseBusyLimit(const std::string& given) {
    std::string text = given;
    while (!text.empty() && text.back() == ' ')
        text.pop_back();
    BusyLimit limit;
    // A trailing '%' makes the limit a share: "40 %" and "40%" both give a share of 0.40 once
    // divided below.
    limit.share = !text.empty() && text.back() == '%';
    if (limit.share) {
        text.pop_back();
        while (!text.empty() && text.back() == ' ')
            text.pop_back();
    }
    // A leading sign or space is turned away here because strtod would accept it. Text over 32
    // characters is turned away as well.
    if (text.empty() || text.size() > 32 || text.front() == ' ' || text.front() == '+' ||
        text.front() == '-')
        return std::nullopt;
    char* end = nullptr;
    const double v = std::strtod(text.c_str(), &end);
    if (end != text.c_str() + text.size() || !std::isfinite(v) || v < 0) return std::nullopt;
    // "0x10" and "1e2" are numbers to strtod, but no player means them.
    if (text.find_first_not_of("0123456789.") != std::string::npos) return std::nullopt;
    if (limit.share) {
        if (v > 100) return std::nullopt;
        limit.amount = v / 100;
    } else {
        if (v > 100000) return std::nullopt;
        limit.amount = v;
    }
    return limit;
}

namespace {

std::string shortNumber(double v) {
    char buf[32];
    // Rounded to three decimals, then printed with %g, so 25.0 reads "25" and 1.5 stays "1.5".
    std::snprintf(buf, sizeof buf, "%g", std::round(v * 1000) / 1000);
    return buf;
}

} // namespace

std::string busyLimitText(const BusyLimit& limit) {
    if (limit.share) return shortNumber(limit.amount * 100) + " % of the processors";
    return shortNumber(limit.amount) + (limit.amount == 1 ? " processor" : " processors");
}

std::string loadFigure(const results::MachineLoad& load) {
    char buf[64];
    // One decimal: 1.37 other processors of 2 reads "1.4 of 2".
    std::snprintf(buf, sizeof buf, "%.1f of %d", load.otherProcessors, load.processors);
    return buf;
}

std::string loadText(const results::MachineLoad& load, const BusyLimit& limit) {
    return "other programs used " + loadFigure(load) +
           (load.processors == 1 ? " processor" : " processors") + " during the run" +
           (limit.busy(load) ? ", busy" : "");
}

} // namespace reports
