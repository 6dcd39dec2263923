// The hand-off of account requests from the I/O threads to 64 workers, as
// the server makes it, without HTTP or a database: each benchmark thread is
// an I/O thread keeping 9 requests outstanding (64 connections over 7
// threads), and each request blocks its worker for 100 µs, as a storage
// call does. Boost.Asio's thread_pool against our WorkerPool; the rate is
// requests handed off and finished per second.
//
//   build/bin/bench_server --benchmark_filter=HandOff

#include "server/WorkerPool.h"

#include <benchmark/benchmark.h>
#include <boost/asio/post.hpp>
#include <boost/asio/thread_pool.hpp>

#include <chrono>
#include <semaphore>
#include <thread>

namespace {

constexpr int kWorkers = 64;
constexpr int kOutstanding = 9;
constexpr auto kStorageCall = std::chrono::microseconds(100);

template <class Post>
void handOff(benchmark::State& state, Post post) {
  std::counting_semaphore<kOutstanding> slots(kOutstanding);
  for (auto _ : state) {
    slots.acquire();
    post([&slots] {
      std::this_thread::sleep_for(kStorageCall);
      slots.release();
    });
  }
  for (int i = 0; i < kOutstanding; ++i) slots.acquire();  // the last answers
  state.SetItemsProcessed(state.iterations());
}

void BM_HandOffAsioThreadPool(benchmark::State& state) {
  static boost::asio::thread_pool pool(kWorkers);
  handOff(state, [](auto task) { boost::asio::post(pool, std::move(task)); });
}
BENCHMARK(BM_HandOffAsioThreadPool)->Threads(7)->UseRealTime();

void BM_HandOffWorkerPool(benchmark::State& state) {
  static verbora::server::WorkerPool pool(kWorkers);
  handOff(state, [](auto task) { pool.post(std::move(task)); });
}
BENCHMARK(BM_HandOffWorkerPool)->Threads(7)->UseRealTime();

}  // namespace
