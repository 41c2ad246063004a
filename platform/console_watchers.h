// The door's console offered to the sysop's watchers (qsysop watch): they see what the local
// console shows and type sysop keys that the door takes as keys of its local keyboard. An
// interface, so the door kit's tests use a fake.
#pragma once

#include <vector>

#include "platform/console_model.h"
#include "platform/wait.h"

namespace quill {

class ConsoleWatchers {
 public:
  virtual ~ConsoleWatchers() = default;
  /// Sends every attached watcher what changed on the console (nothing when none is attached).
  virtual void Present(const ConsoleModel& model) = 0;
  /// Takes new watchers and their messages, then returns the next key a watcher typed as a PC
  /// key code, 0 when none.
  virtual int PollKey() = 0;
  /// The descriptors the input loop's wait must add to its own.
  virtual void AddWaitDescriptors(std::vector<WaitDescriptor>& descriptors) const = 0;
  /// Watchers attached now.
  virtual int WatcherCount() const = 0;
};

}  // namespace quill
