// The worker pool the account requests run on: every task runs once, join
// drains, and a post never goes unnoticed by sleeping workers.

#include "server/WorkerPool.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <vector>

namespace verbora::server {
namespace {

// A hang guard, not a time measurement: a lost wake-up would otherwise
// stall the suite until ctest kills it, without saying where.
constexpr auto kHang = std::chrono::seconds(60);

// Counts down to zero; waitZero() is false if that never happened.
class Countdown {
 public:
  explicit Countdown(int count) : m_count(count) {}
  void arrive() {
    std::lock_guard lock(m_mutex);
    if (--m_count == 0) m_zero.notify_all();
  }
  bool waitZero() {
    std::unique_lock lock(m_mutex);
    return m_zero.wait_for(lock, kHang, [this] { return m_count <= 0; });
  }

 private:
  std::mutex m_mutex;
  std::condition_variable m_zero;
  int m_count;
};

TEST(WorkerPoolTest, EveryTaskRunsExactlyOnceUnderManyProducers) {
  struct Case {
    std::size_t threads, capacity;
    int producers, tasksEach;
  };
  // The small capacities make producers wait for room.
  const Case cases[] = {
      {1, 65536, 1, 2000}, {4, 8, 8, 2000}, {64, 65536, 7, 3000}, {64, 1, 16, 500}};
  for (const Case& c : cases) {
    const int total = c.producers * c.tasksEach;
    std::vector<std::atomic<int>> runs(static_cast<std::size_t>(total));
    {
      WorkerPool pool(c.threads, c.capacity);
      EXPECT_EQ(pool.threadCount(), c.threads);
      std::vector<std::thread> producers;
      for (int p = 0; p < c.producers; ++p) {
        producers.emplace_back([&, p] {
          for (int i = 0; i < c.tasksEach; ++i) {
            // Move-only captures are allowed (a work guard is one).
            auto slot = std::make_unique<int>(p * c.tasksEach + i);
            EXPECT_TRUE(pool.post([&runs, slot = std::move(slot)] { ++runs[*slot]; }));
          }
        });
      }
      for (auto& producer : producers) producer.join();
      pool.join();
    }
    int wrong = 0;
    for (auto& r : runs) wrong += r.load() == 1 ? 0 : 1;
    EXPECT_EQ(wrong, 0) << "threads=" << c.threads << " capacity=" << c.capacity
                        << " producers=" << c.producers;
  }
}

// Producers that each wait for their last task before posting the next keep
// the queue empty and the workers falling asleep between tasks: the pattern
// where a missed wake-up leaves a task queued with every worker asleep.
TEST(WorkerPoolTest, NoLostWakeUpWhenEveryPostFindsTheWorkersAsleep) {
  for (std::size_t threads : {std::size_t{1}, std::size_t{3}, std::size_t{64}}) {
    WorkerPool pool(threads);
    constexpr int kProducers = 8, kRounds = 1500;
    std::atomic<int> stalled{0};
    std::vector<std::thread> producers;
    for (int p = 0; p < kProducers; ++p) {
      producers.emplace_back([&] {
        for (int round = 0; round < kRounds && stalled == 0; ++round) {
          auto done = std::make_shared<Countdown>(1);
          pool.post([done] { done->arrive(); });
          if (!done->waitZero()) ++stalled;
        }
      });
    }
    for (auto& producer : producers) producer.join();
    EXPECT_EQ(stalled.load(), 0) << "threads=" << threads;
  }
}

// Storage calls block; tasks must spread over all workers rather than queue
// behind one that is awake. Each task waits until all of a round run at once.
// Between rounds the workers fall asleep, so a round's burst of posts meets
// sleeping workers (a fresh pool's workers are all awake).
TEST(WorkerPoolTest, BlockingTasksRunOnAllWorkersAtOnce) {
  for (std::size_t threads : {std::size_t{2}, std::size_t{16}, std::size_t{64}}) {
    WorkerPool pool(threads);
    bool allMet = true;
    for (int round = 0; round < 10 && allMet; ++round) {
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
      auto together = std::make_shared<Countdown>(static_cast<int>(threads));
      auto finished = std::make_shared<Countdown>(static_cast<int>(threads));
      auto met = std::make_shared<std::atomic<int>>(0);
      for (std::size_t i = 0; i < threads; ++i) {
        pool.post([together, finished, met] {
          together->arrive();
          if (together->waitZero()) ++*met;
          finished->arrive();
        });
      }
      allMet = finished->waitZero() && met->load() == static_cast<int>(threads);
      EXPECT_TRUE(allMet) << "threads=" << threads << " round=" << round;
    }
  }
}

TEST(WorkerPoolTest, JoinRunsWhatIsQueuedAndWhatTasksPostWhileDraining) {
  WorkerPool pool(2);
  std::mutex gate;
  std::unique_lock closed(gate);
  std::atomic<int> ran{0}, postedLate{0};
  // Both workers are held inside a task while more queue up behind them.
  for (int i = 0; i < 2; ++i) {
    pool.post([&] {
      std::lock_guard wait(gate);
      ++ran;
    });
  }
  for (int i = 0; i < 100; ++i) {
    pool.post([&] {
      ++ran;
      // A task that hands on more work while the pool is draining.
      if (pool.post([&] { ++postedLate; })) ++postedLate;
    });
  }
  std::thread joiner([&] { pool.join(); });
  closed.unlock();
  joiner.join();
  EXPECT_EQ(ran.load(), 102);
  EXPECT_EQ(postedLate.load(), 200);  // each late post accepted and run

  bool ranAfterJoin = false;
  EXPECT_FALSE(pool.post([&] { ranAfterJoin = true; }));
  pool.join();  // a second join is harmless
  EXPECT_FALSE(ranAfterJoin);
}

TEST(WorkerPoolTest, ATaskThatThrowsLeavesItsWorkerRunning) {
  WorkerPool pool(1);
  std::atomic<int> after{0};
  pool.post([] { throw std::runtime_error("storage lost"); });
  pool.post([] { throw 7; });
  pool.post([&] { ++after; });
  pool.join();
  EXPECT_EQ(after.load(), 1);
}

}  // namespace
}  // namespace verbora::server
