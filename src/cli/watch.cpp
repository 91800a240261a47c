#include "cli/watch.h"

#include "flows/watch.h"
#include "core/utf8.h"
#include "platform/machine_load.h"

#include <ostream>

namespace cli {

int watch(const std::string& mainFolder, Services& s) {
    flows::WatcherServices services{s.startGame, platform::watchLoad,
                                    [&s](platform::RunningProgram& game) {
                                        // About once a second, in the pauses the wait of run --wait
                                        // takes (each ends when the game does).
                                        for (int i = 0; i < 4; ++i)
                                            s.pause(game);
                                    }};
    std::string why;
    const auto shown = [&why] { return core::printableText(why); }; // may name a file
    switch (flows::watchGame(mainFolder, services, why)) {
    case flows::WatchEnd::Measured:
        return kOk;
    case flows::WatchEnd::NotMeasured:
        // Nobody may read this (the window has closed): the report says the
        // load was not measured, which is what matters.
        s.err << "How busy the machine was could not be recorded (" << shown() << ").\n";
        return kFailed;
    case flows::WatchEnd::GameNotStarted:
        s.err << shown() << "\n";
        return kGameNotStarted;
    case flows::WatchEnd::NoOrders:
        s.err << "Nothing to watch: " << shown() << ".\n";
        return kBadOptions;
    }
    return kFailed;
}

} // namespace cli
