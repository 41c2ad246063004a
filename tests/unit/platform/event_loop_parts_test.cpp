// The door server's event loop parts: the descriptor watch hands back only what is ready and
// what was asked of it, and the background worker's results wake the loop and run on its own
// thread, in the order the work was posted.
#include <gtest/gtest.h>
#include <poll.h>
#include <unistd.h>

#include <string>
#include <thread>
#include <vector>

#include "platform/background_worker.h"
#include "platform/network.h"

namespace quill {
namespace {

struct Pipe {
  int ends[2] = {-1, -1};
  Pipe() { EXPECT_EQ(pipe(ends), 0); }
  ~Pipe() {
    for (int end : ends)
      if (end >= 0) close(end);
  }
  int Read() const { return ends[0]; }
  int Write() const { return ends[1]; }
};

TEST(DescriptorWatch, HandsBackOnlyWhatIsReadyAndWanted) {
  Pipe quiet, busy;
  DescriptorWatch watch;
  watch.Watch(quiet.Read(), true, false);
  watch.Watch(busy.Read(), true, false);
  EXPECT_TRUE(watch.Wait(0).empty());

  ASSERT_EQ(write(busy.Write(), "x", 1), 1);
  auto ready = watch.Wait(1000);
  ASSERT_EQ(ready.size(), 1u);
  EXPECT_EQ(ready[0].descriptor, busy.Read());
  EXPECT_TRUE(ready[0].readable);

  // Reading no longer wanted: the waiting byte is left for later; then forgotten altogether.
  watch.Watch(busy.Read(), false, false);
  EXPECT_TRUE(watch.Wait(0).empty());
  watch.Watch(busy.Read(), true, false);
  EXPECT_EQ(watch.Wait(0).size(), 1u);
  watch.Forget(busy.Read());
  EXPECT_TRUE(watch.Wait(0).empty());

  // Room to write, and the other end's hang-up seen as something to read.
  watch.Watch(quiet.Write(), false, true);
  ready = watch.Wait(0);
  ASSERT_EQ(ready.size(), 1u);
  EXPECT_TRUE(ready[0].writable);
  watch.Forget(quiet.Write());
  close(quiet.ends[1]);
  quiet.ends[1] = -1;
  ready = watch.Wait(1000);
  ASSERT_EQ(ready.size(), 1u);
  EXPECT_EQ(ready[0].descriptor, quiet.Read());
  EXPECT_TRUE(ready[0].readable);
}

TEST(BackgroundWorker, ResultsWakeTheLoopAndRunOnItsThreadInOrder) {
  BackgroundWorker worker;
  const std::thread::id loop = std::this_thread::get_id();
  std::vector<std::string> done;
  bool ranOnLoop = true;
  for (const std::string name : {"first", "second", "third"}) {
    worker.Post([name, &ranOnLoop, &done, loop] {
      const bool away = std::this_thread::get_id() != loop;
      return [name, away, &ranOnLoop, &done, loop] {
        ranOnLoop = ranOnLoop && away && std::this_thread::get_id() == loop;
        done.push_back(name);
      };
    });
  }
  EXPECT_EQ(worker.Unfinished(), 3u);
  while (done.size() < 3) {
    pollfd wake{worker.Descriptor(), POLLIN, 0};
    ASSERT_EQ(poll(&wake, 1, 5000), 1) << "the worker's results never woke the loop";
    worker.RunFinished();
  }
  EXPECT_EQ(done, (std::vector<std::string>{"first", "second", "third"}));
  EXPECT_TRUE(ranOnLoop);
  EXPECT_EQ(worker.Unfinished(), 0u);
}

}  // namespace
}  // namespace quill
