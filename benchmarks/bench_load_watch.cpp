// What watching the machine's load costs the measurement it guards: the
// watcher reads the system's counters when the game starts and when it ends,
// and its once-a-second sample reads nothing it cannot read whole at the end.
// A figure in microseconds per watched play, against plays of a minute or more.
#include "flows/watch.h"
#include "platform/launcher.h"
#include "platform/machine_load.h"

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <thread>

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

#if defined(FRAMEWISE_CLI) && defined(FRAMEWISE_STAND_IN)
// The window's RUN with the real watcher, in two figures. A scratch install
// with framewise-cli as the watcher beside the window's program and, as the
// game, a script that plays for 0.3 s and quits. FRAMEWISE_BENCH_CLI names
// another framewise-cli to measure (an older build, say).
class RealWatcher {
  public:
    RealWatcher() {
        root_ = std::filesystem::temp_directory_path() /
                ("frw_bench_real_watch_" + std::to_string(::getpid()));
        std::filesystem::remove_all(root_);
        std::filesystem::create_directories(root_ / "Framewise");
        std::filesystem::create_directories(root_ / "game" / "MAIN");
        const char* other = std::getenv("FRAMEWISE_BENCH_CLI");
        std::filesystem::copy_file(other && *other ? other : FRAMEWISE_CLI,
                                   root_ / "Framewise" / "framewise-cli");
        std::ofstream(root_ / "game" / "MAIN" / "FRWb_setup.ini") << "con3\r\n";
        std::ofstream(root_ / "game" / "CoDMP.exe") << "#!/bin/sh\nsleep 0.3\n";
        std::filesystem::permissions(root_ / "game" / "CoDMP.exe",
                                     std::filesystem::perms::owner_all);
        system_ = platform::systemLauncher();
        launcher_ = std::make_unique<flows::WatchingLauncher>(
            *system_, platform::watcherProgram((root_ / "Framewise").string() + "/"), main());
    }
    ~RealWatcher() { std::filesystem::remove_all(root_); }
    std::string main() const { return (root_ / "game" / "MAIN").string() + "/"; }
    std::filesystem::path loadRecord() const { return root_ / "game" / "MAIN" / "FRWb_load.ini"; }
    platform::LaunchResult start() {
        std::filesystem::remove(loadRecord());
        return launcher_->startGame((root_ / "game").string() + "/", "CoDMP.exe");
    }
    // Until the watcher has left its record of the game's play: at most 10 s.
    bool recorded() const {
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!std::filesystem::exists(loadRecord())) {
            if (std::chrono::steady_clock::now() > until) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }

  private:
    std::filesystem::path root_;
    std::unique_ptr<platform::Launcher> system_;
    std::unique_ptr<flows::WatchingLauncher> launcher_;
};

// From the hand-over to the answer that the game started: what the window
// waits for between RUN and closing (its scripts and its close aside).
void BM_RunToCloseWithTheWatcher(benchmark::State& state) {
    RealWatcher w;
    for (auto _ : state) {
        if (!w.start().started) {
            state.SkipWithError("the watcher did not start the game");
            break;
        }
        state.PauseTiming();
        // Each watcher has ended before the next hand-over.
        if (!w.recorded()) state.SkipWithError("the watcher left no load record");
        state.ResumeTiming();
    }
}
BENCHMARK(BM_RunToCloseWithTheWatcher)->Unit(benchmark::kMillisecond)->Iterations(15);

// From the hand-over to the load record of a game that plays for 0.3 s: less
// 0.3 s, how long after the game's quit the watcher records it.
void BM_HandOverToLoadRecord(benchmark::State& state) {
    RealWatcher w;
    for (auto _ : state) {
        if (!w.start().started || !w.recorded()) {
            state.SkipWithError("the watcher did not record the game");
            break;
        }
    }
}
BENCHMARK(BM_HandOverToLoadRecord)->Unit(benchmark::kMillisecond)->Iterations(15);
#endif

} // namespace
