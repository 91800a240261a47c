// What watching the machine's load costs the measurement it guards: the
// watcher reads the system's counters when the game starts and when it ends,
// and its once-a-second sample reads nothing it cannot read whole at the end.
// A figure in microseconds per watched play, against plays of a minute or more.
#include "platform/machine_load.h"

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

} // namespace
