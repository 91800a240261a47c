// What watching the machine's load costs the measurement it guards: the
// watcher reads the system's counters when the game starts and when it ends,
// and its once-a-second sample reads nothing it cannot read whole at the end.
// A figure in microseconds per watched play, against plays of a minute or more.
#include "flows/watch.h"
#include "platform/machine_load.h"

#include <filesystem>
#include <fstream>

#include <benchmark/benchmark.h>

#include <unistd.h>

namespace {

// One whole watch: the start's reads and the end's.
void BM_WatchOnePlay(benchmark::State& state) {
    for (auto _ : state) {
        auto watch = platform::watchLoad(static_cast<std::int64_t>(::getpid()));
        if (!watch) {
            state.SkipWithError("the system's counters cannot be read here");
            return;
        }
        auto figures = watch->finish();
        benchmark::DoNotOptimize(figures);
    }
}
BENCHMARK(BM_WatchOnePlay)->Unit(benchmark::kMicrosecond);

// The sample the wait takes each second.
void BM_SampleOnce(benchmark::State& state) {
    auto watch = platform::watchLoad(static_cast<std::int64_t>(::getpid()));
    if (!watch) {
        state.SkipWithError("the system's counters cannot be read here");
        return;
    }
    for (auto _ : state)
        watch->sample();
}
BENCHMARK(BM_SampleOnce);

// The window's hand-over to the watcher, less the watcher's own start: the
// orders written, taken and answered, the game "started" and seen to end at
// once, the load read and left beside the dumps. Paid once, before the game runs.
class EndedGame : public platform::RunningProgram {
  public:
    bool running() override { return false; }
};
class InProcessWatcher : public platform::Launcher {
  public:
    platform::LaunchResult startGame(const std::string&, const std::string&) override {
        return {false, "not here"};
    }
    platform::LaunchResult openTextFile(const std::string&) override { return {false, "no"}; }
    using platform::Launcher::startProgram;
    platform::LaunchResult startProgram(const std::string&,
                                        const std::vector<std::string>& args) override {
        flows::WatcherServices s{
            [](const std::string&, const std::string&) {
                platform::WatchedStart w;
                w.result = {true, {}, static_cast<std::int64_t>(::getpid())};
                w.program = std::make_unique<EndedGame>();
                return w;
            },
            platform::watchLoad, [] {}};
        std::string why;
        flows::watchGame(args.at(1), s, why);
        return {true, {}};
    }
};
void BM_HandOverToTheWatcher(benchmark::State& state) {
    const auto folder = std::filesystem::temp_directory_path() /
                        ("frw_bench_watch_" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    const std::string main = folder.string() + "/";
    std::ofstream(folder / "FRWb_setup.ini") << "con3\r\n";
    InProcessWatcher system;
    flows::WatchingLauncher launcher(system, "framewise-cli", main);
    for (auto _ : state) {
        auto started = launcher.startGame(main, "game +exec FRWb_master.cfg");
        if (!started.started) {
            state.SkipWithError(started.error.c_str());
            break;
        }
    }
    std::filesystem::remove_all(folder);
}
BENCHMARK(BM_HandOverToTheWatcher)->Unit(benchmark::kMicrosecond);

} // namespace
