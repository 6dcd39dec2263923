/*
 * Runs a job's loop on the calling thread and shares its state with other threads under two locks.
 * A stop request takes effect between DoWork calls; it does not interrupt one.
 */
#include "crossword/Worker.h"

#include "engine/io/Log.h"

namespace verbora::Tessarel {

void Worker::Run() {
  try {
    Begin();
    while (!Stopping()) DoWork();
  } catch (const std::exception& e) {
    io::logError("crossword", "background job failed", {{"error", e.what()}});
    // Set before SetStopped, so whoever sees Stopped() true can rely on Failed().
    std::lock_guard lock(stopLock);
    failed = true;
  } catch (...) {
    std::lock_guard lock(stopLock);
    failed = true;
  }
  SetStopped();
}

void Worker::Stop() {
  std::lock_guard lock(stopLock);
  stopping = true;
}

bool Worker::Stopping() const {
  std::lock_guard lock(stopLock);
  return stopping;
}

bool Worker::Stopped() const {
  std::lock_guard lock(stopLock);
  return stopped;
}

bool Worker::Failed() const {
  std::lock_guard lock(stopLock);
  return failed;
}

float Worker::Progress() const {
  std::lock_guard lock(progressLock);
  return progress;
}

void Worker::SetProgress(float value) {
  std::lock_guard lock(progressLock);
  progress = value;
}

void Worker::SetStopped() {
  {
    // The inner block frees the lock before the callback, which may then call Stopped() without
    // deadlocking.
    std::lock_guard lock(stopLock);
    stopped = true;
  }
  if (OnStopped) OnStopped();
}

}  // namespace verbora::Tessarel
