// Slow work (a password hash that takes a tenth of a second or more and 64 MB) done away from
// an event loop, so that the loop's other connections are never held while it runs. One thread
// takes the work in the order it was posted; each piece hands back what the loop does with its
// result, and a descriptor the loop watches becomes readable when such a result waits. The
// thread never takes the process's signals: they stay with the loop, whose waits they interrupt.
#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace quill {

class BackgroundWorker {
 public:
  /// Work run on the worker's thread; it returns what then runs on the loop's thread.
  using Work = std::function<std::function<void()>()>;

  BackgroundWorker();
  ~BackgroundWorker();  ///< waits for the work under way, drops the rest
  BackgroundWorker(const BackgroundWorker&) = delete;
  BackgroundWorker& operator=(const BackgroundWorker&) = delete;

  void Post(Work work);
  /// Work posted whose result has not yet been run by RunFinished.
  size_t Unfinished() const;
  /// Readable when finished work waits for RunFinished.
  int Descriptor() const { return wake_; }
  /// Runs the results of finished work on the calling thread, in the order of posting.
  void RunFinished();

 private:
  void Loop();

  int wake_ = -1;  // an eventfd
  mutable std::mutex mutex_;
  std::condition_variable posted_;
  std::deque<Work> waiting_;
  std::deque<std::function<void()>> finished_;
  size_t unfinished_ = 0;
  bool stopping_ = false;
  std::thread thread_;  // started at the first post
};

}  // namespace quill
