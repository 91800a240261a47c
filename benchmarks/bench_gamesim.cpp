// Run time of the largest benchmark chain in the stand-in game: 4 levels, 12
// resolutions, 3 runs, one result per dump (192 demo plays, 144 dumps); and of
// its command buffer taking a full buffer apart, alone and on the kept fuzz input
// whose scripts exec each other: time must grow with what is taken, not its square.
#include "bench/run_files.h"
#include "core/game_profile.h"
#include "game.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

struct LargestInstall {
    fs::path root = fs::temp_directory_path() / "framewise_bench_gamesim";
    LargestInstall() {
        fs::remove_all(root);
        fs::create_directories(root / "MAIN" / "demos");
        std::ofstream(root / "MAIN" / "config_mp.cfg", std::ios::binary) << "unbindall\r\n";
        std::ofstream(root / "MAIN" / "demos" / "bench1.dm_2", std::ios::binary)
            << std::string(64 * 1024, 'd');
        bench::RunChoices c;
        c.levels = {true, true, true, true};
        c.resolutions.fill(true);
        c.runs = 3;
        c.threePerDump = false;
        c.demoEntries = {"bench1.dm_2"};
        c.selectedDemo = 0;
        dumps = bench::writeRunScripts((root / "MAIN").string() + "/", c, {}, core::codProfile()).size();
    }
    ~LargestInstall() { fs::remove_all(root); }
    std::size_t dumps = 0;
};

void BM_LargestChain(benchmark::State& state) {
    LargestInstall install;
    for (auto _ : state) {
        gamesim::Game game(install.root);
        game.start("CoDMP.exe +exec FRWb_lo.cfg");
        if (game.run() != gamesim::Outcome::Quit || game.playsEnded() != 192) {
            state.SkipWithError("the chain did not run to its end");
            break;
        }
    }
    state.counters["dumps"] = static_cast<double>(install.dumps);
}
BENCHMARK(BM_LargestChain)->Unit(benchmark::kMillisecond);

// A buffer of n bytes of two-byte commands, emptied one command at a time.
void BM_TakeEveryCommand(benchmark::State& state) {
    const auto bytes = static_cast<std::size_t>(state.range(0));
    std::string text;
    while (text.size() + 2 < bytes)
        text += "a;";
    for (auto _ : state) {
        gamesim::CommandBuffer buffer;
        buffer.append(text);
        std::size_t taken = 0;
        while (!buffer.empty())
            taken += buffer.takeCommand().size();
        benchmark::DoNotOptimize(taken);
    }
    state.SetComplexityN(static_cast<benchmark::IterationCount>(bytes));
}
BENCHMARK(BM_TakeEveryCommand)
    ->RangeMultiplier(2)
    ->Range(2048, 16 * 1024)
    ->Unit(benchmark::kMicrosecond)
    ->Complexity();

// The kept fuzz input whose scripts exec each other until the buffer is full,
// run as the fuzz target runs it: config_mp.cfg, the command line, then scripts,
// parted by "\n=====\n".
void BM_ExecLoopFuzzInput(benchmark::State& state) {
    std::ifstream in(FRAMEWISE_SOURCE_DIR "/tests/fuzz/corpus/gamesim_run/exec_loops_fill_the_buffer",
                     std::ios::binary);
    const std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<std::string> parts;
    const std::string cut = "\n=====\n";
    for (std::size_t at = 0;;) {
        const auto next = all.find(cut, at);
        parts.push_back(all.substr(at, next == std::string::npos ? next : next - at));
        if (next == std::string::npos) break;
        at = next + cut.size();
    }
    if (parts.size() < 3) {
        state.SkipWithError("the kept input is not there");
        return;
    }
    const fs::path root = fs::temp_directory_path() / "framewise_bench_gamesim_loop";
    fs::remove_all(root);
    fs::create_directories(root / "MAIN" / "demos");
    std::ofstream(root / "MAIN" / "demos" / "bench1.dm_2", std::ios::binary) << std::string(4096, 'd');
    std::ofstream(root / "MAIN" / "config_mp.cfg", std::ios::binary) << parts[0];
    for (std::size_t i = 2; i < parts.size(); ++i) {
        const auto end = parts[i].find('\n');
        std::ofstream(root / "MAIN" / parts[i].substr(0, end), std::ios::binary)
            << (end == std::string::npos ? "" : parts[i].substr(end + 1));
    }
    for (auto _ : state) {
        gamesim::Options options;
        options.maxFrames = 20000;
        options.idleFrames = 50;
        gamesim::Game game(root, options);
        game.start(parts[1]);
        benchmark::DoNotOptimize(game.run());
    }
    fs::remove_all(root);
}
BENCHMARK(BM_ExecLoopFuzzInput)->Unit(benchmark::kMillisecond);

} // namespace
