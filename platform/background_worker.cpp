// Slow work away from the event loop (see background_worker.h).
#include "platform/background_worker.h"

#include <signal.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <cstdint>

namespace quill {

BackgroundWorker::BackgroundWorker() : wake_(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {}

BackgroundWorker::~BackgroundWorker() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  // stopping_ is set under the lock before the wake-up, so Loop's wait cannot miss it. Loop then
  // returns without taking queued work, and join waits only for the piece already running.
  posted_.notify_all();
  if (thread_.joinable()) thread_.join();
  if (wake_ >= 0) close(wake_);
}

void BackgroundWorker::Post(Work work) {
  {
    std::lock_guard lock(mutex_);
    waiting_.push_back(std::move(work));
    ++unfinished_;
  }
  if (!thread_.joinable()) {
    // The new thread inherits the mask: every signal blocked, so each goes to the loop.
    sigset_t all, before;
    sigfillset(&all);
    pthread_sigmask(SIG_SETMASK, &all, &before);
    thread_ = std::thread(&BackgroundWorker::Loop, this);
    pthread_sigmask(SIG_SETMASK, &before, nullptr);
  }
  posted_.notify_one();
}

size_t BackgroundWorker::Unfinished() const {
  std::lock_guard lock(mutex_);
  return unfinished_;
}

void BackgroundWorker::RunFinished() {
  std::uint64_t count = 0;
  // Reading the eventfd resets its counter, so the descriptor stops being readable. With the
  // descriptor non-blocking, the read just fails when nothing was written.
  [[maybe_unused]] const ssize_t got = read(wake_, &count, sizeof count);
  std::deque<std::function<void()>> results;
  {
    std::lock_guard lock(mutex_);
    results.swap(finished_);
    unfinished_ -= results.size();
  }
  // Results run after the lock is released, so one may Post again without deadlocking on mutex_.
  for (auto& result : results) result();
}

void BackgroundWorker::Loop() {
  for (;;) {
    Work work;
    {
      std::unique_lock lock(mutex_);
      posted_.wait(lock, [this] { return stopping_ || !waiting_.empty(); });
      if (stopping_) return;
      work = std::move(waiting_.front());
      waiting_.pop_front();
    }
    // The work runs unlocked, so Post and RunFinished can proceed meanwhile.
    std::function<void()> result = work();
    {
      std::lock_guard lock(mutex_);
      finished_.push_back(std::move(result));
    }
    const std::uint64_t one = 1;
    [[maybe_unused]] const ssize_t put = write(wake_, &one, sizeof one);
  }
}

}  // namespace quill
