#pragma once
// Worker: a job that runs on its own thread. Run() calls Begin(), then
// DoWork() repeatedly until Stop() was asked for, and finally — also when
// an exception escapes — SetStopped(), which marks the job stopped and then
// calls OnStopped outside the lock.
//
// `stopping` and `stopped` are guarded by stopLock and `progress` by
// progressLock. Whoever reads results after seeing Stopped() true (under
// stopLock) sees everything the job wrote before SetStopped: the lock
// orders the two threads, so no other synchronisation is needed.
//
// The owner creates the worker and the thread; it must join the thread
// before destroying the worker.

#include <exception>
#include <functional>
#include <mutex>
#include <string>

namespace verbora::Tessarel {

class Worker {
 public:
  virtual ~Worker() = default;

  // The thread's body.
  void Run();
  // Asks DoWork to stop being called; any thread.
  void Stop();
  // True once Stop() was called; any thread.
  bool Stopping() const;
  // True once the job has finished; any thread.
  bool Stopped() const;
  // Progress the job reports, 0 to 1; any thread.
  float Progress() const;
  // True when an exception ended the job (its results are then incomplete).
  bool Failed() const;

  // Called on the worker thread after the job stopped; optional, set before
  // the thread starts.
  std::function<void()> OnStopped;

 protected:
  virtual void DoWork() = 0;
  virtual void Begin() {}
  virtual void SetStopped();
  void SetProgress(float progress);

 private:
  mutable std::mutex stopLock;
  mutable std::mutex progressLock;
  bool stopping = false;
  bool stopped = false;
  bool failed = false;
  float progress = 0.0f;
};

}  // namespace verbora::Tessarel
