#pragma once
// Runs fn(0) .. fn(count - 1) on up to `threads` threads (0: one per core).
// Calls for different indices may run at once; each index runs exactly once,
// so results written by index are the same whatever the scheduling.

#include <algorithm>
#include <atomic>
#include <thread>
#include <vector>

namespace verbora::content {

template <class Fn>
void parallelFor(int count, int threads, Fn fn) {
  if (threads <= 0) threads = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
  threads = std::min(threads, std::max(1, count));
  std::atomic<int> next{0};
  auto work = [&] {
    for (int i = next++; i < count; i = next++) fn(i);
  };
  std::vector<std::thread> pool;
  for (int t = 1; t < threads; ++t) pool.emplace_back(work);
  work();
  for (std::thread& thread : pool) thread.join();
}

}  // namespace verbora::content
