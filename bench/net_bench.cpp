// What a web request costs the game thread: starting one (the address checked, a worker
// thread started) and, each frame while it runs, the check of whether it has finished; and
// reading the store-data document into its record.
#include <benchmark/benchmark.h>

#include <string>

#include "engine/net/http.h"
#include "game/menus/menu_manager.h"

namespace {

// A request to a port of this machine where nothing listens, cancelled at once: the game
// thread's share of every request.
void BM_RequestStart(benchmark::State& state) {
    eng::net::GetOptions o;
    o.timeoutMs = 1000;
    for (auto _ : state) {
        eng::net::Request r = eng::net::Request::start("http://127.0.0.1:9/store-data.json", o);
        benchmark::DoNotOptimize(r.done());
        r.cancel();
    }
}
BENCHMARK(BM_RequestStart)->Unit(benchmark::kMicrosecond);

// A request refused before any traffic (a file: address).
void BM_RequestRefused(benchmark::State& state) {
    eng::net::GetOptions o;
    for (auto _ : state) {
        eng::net::Request r = eng::net::Request::start("file:///etc/passwd", o);
        benchmark::DoNotOptimize(r.done());
    }
}
BENCHMARK(BM_RequestRefused)->Unit(benchmark::kMicrosecond);

void BM_DoneCheck(benchmark::State& state) {
    eng::net::Request r = eng::net::Request::start("file:///x", {});
    auto check = r.doneCheck();
    for (auto _ : state) benchmark::DoNotOptimize(check());
}
BENCHMARK(BM_DoneCheck);

// The largest document the body cap lets through, with the two links at its end.
void BM_StoreDataDocument(benchmark::State& state) {
    std::string doc = "{\"padding\": \"" + std::string(64 * 1024 - 120, 'x') +
                      "\", \"android\": \"https://a.example/\", \"ios\": \"https://i.example/\"}";
    for (auto _ : state) benchmark::DoNotOptimize(game::MenuManager::parseStoreData(doc));
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(doc.size()));
}
BENCHMARK(BM_StoreDataDocument)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
