#pragma once
// When the machine's load keeps reports from being judged against each other.
// Every report records how much of the processors other programs used while
// the game played; the limit is applied when the reports are read, so a limit
// the player sets later applies to old reports too.
#include "results/system_record.h"

#include <optional>
#include <string>

namespace reports {

// Unless the player sets another: busy when other programs used over a quarter
// of the processors. Two reports loaded differently are already kept apart by
// kAlikeShare, so the limit is for a load both had: on two processors one
// program that keeps a processor busy (half of them) is over it, while a
// desktop at rest (a few per cent) or a browser and music beside the game are
// under it.
inline constexpr double kDefaultBusyShare = 0.25;

// Busy: other programs used more than this while the game played. Given as a
// share of the processors (0.25 for "25%") or as processors ("1.5").
struct BusyLimit {
    double amount = kDefaultBusyShare;
    bool share = true;
    // The limit in processors on a machine of that many processors.
    double processorsOf(int processors) const { return share ? amount * processors : amount; }
    bool busy(const results::MachineLoad& load) const {
        // A limit of every processor means "never busy": what the watch counts
        // can come out a hair over the processors on a machine kept full.
        const double limit = processorsOf(load.processors);
        return limit < load.processors && load.otherProcessors > limit;
    }
};

// Two reports' loads are alike when the shares of the processors other programs
// used differ by at most this (a tenth): two desktops at rest are that close,
// and one program that keeps a processor busy beside one report and not the
// other is further apart on any machine of up to ten processors.
inline constexpr double kAlikeShare = 0.10;

bool loadsAlike(const results::MachineLoad& a, const results::MachineLoad& b);

// "40%" or "40 %": a share of the processors (0 to 100 %); "1.5": processors.
// Nothing for anything else, negative or not finite.
std::optional<BusyLimit> parseBusyLimit(const std::string& text);

// "10 % of the processors", "1.5 processors".
std::string busyLimitText(const BusyLimit& limit);

// "other programs used 1.4 of 2 processors during the run", with ", busy"
// after it when it is over the limit.
std::string loadText(const results::MachineLoad& load, const BusyLimit& limit);

// "1.4 of 2"
std::string loadFigure(const results::MachineLoad& load);

} // namespace reports
