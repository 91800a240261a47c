// Run time of the largest benchmark chain in the stand-in game: 4 levels, 12
// resolutions, 3 runs, one result per dump (192 demo plays, 144 dumps); and of
// its command buffer taking a full buffer apart, alone and as a script that
// execs itself feeds it, which must grow with what is taken, not with its square.
#include "bench/run_files.h"
#include "game.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>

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
        dumps = bench::writeRunScripts((root / "MAIN").string() + "/", c, {}).size();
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

// A script of n bytes of short commands that ends by execing itself: each exec
// puts it in front of what is still waiting, until the game gives up on the frame.
void BM_ScriptExecsItself(benchmark::State& state) {
    const auto bytes = static_cast<std::size_t>(state.range(0));
    const fs::path root = fs::temp_directory_path() / "framewise_bench_gamesim_loop";
    fs::remove_all(root);
    fs::create_directories(root / "MAIN" / "demos");
    std::string script;
    while (script.size() + 20 < bytes)
        script += "set v 1;";
    script += "\nexec loop.cfg\n";
    std::ofstream(root / "MAIN" / "config_mp.cfg", std::ios::binary) << "";
    std::ofstream(root / "MAIN" / "loop.cfg", std::ios::binary) << script;
    for (auto _ : state) {
        gamesim::Game game(root);
        game.start("CoDMP.exe +exec loop.cfg");
        if (game.run() != gamesim::Outcome::Hung) {
            state.SkipWithError("the loop did not run into the command limit");
            break;
        }
    }
    state.SetComplexityN(static_cast<benchmark::IterationCount>(bytes));
    fs::remove_all(root);
}
BENCHMARK(BM_ScriptExecsItself)
    ->RangeMultiplier(2)
    ->Range(1024, 8 * 1024)
    ->Unit(benchmark::kMillisecond)
    ->Complexity();

} // namespace
