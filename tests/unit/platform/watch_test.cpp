// Watching a node: the message format, and the door's socket with real watchers on it.
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "fakes/fake_clock.h"
#include "platform/files.h"
#include "platform/watch_client.h"
#include "platform/watch_protocol.h"
#include "platform/watch_server.h"

namespace quill {
namespace {

using namespace std::string_literals;

TEST(WatchProtocolTest, ScreenChangesTurnTheWatchersScreenIntoTheConsoles) {
  ConsoleModel console;
  watch::Screen watcher;
  // The first packet is sent with its last argument true and is applied to an empty watcher
  // screen, which brings the watcher level with the console. After that, a packet built with false
  // when nothing differs is the empty string, so an unchanged screen costs nothing.
  ASSERT_TRUE(watch::ReadPacket(watch::ScreenPacket(watcher, watch::TakeScreen(console), true)));
  ASSERT_TRUE(watch::ApplyScreen(
      watch::ReadPacket(watch::ScreenPacket(watcher, watch::TakeScreen(console), true))->payload,
      watcher));
  // Nothing changed: nothing to send.
  EXPECT_EQ(watch::ScreenPacket(watcher, watch::TakeScreen(console), false), "");

  // Only a few cells change ("changed" at row 3 column 7, "end" at row 25 column 75, and one cell
  // put directly), plus a bell and a hidden cursor. That keeps the change packet under 100 bytes.
  console.SetAttribute(0x1E);
  console.Write("\x1b[3;7Hchanged\x1b[25;75Hend");
  console.PutCell(1, 1, 0xDB, 0x8C);
  console.Bell();
  console.SetCursorVisible(false);
  const watch::Screen now = watch::TakeScreen(console);
  const std::string packet = watch::ScreenPacket(watcher, now, false);
  EXPECT_LT(packet.size(), 100u);  // only the changed cells travel
  const auto message = watch::ReadPacket(packet);
  ASSERT_TRUE(message);
  EXPECT_EQ(message->type, watch::kScreen);
  ASSERT_TRUE(watch::ApplyScreen(message->payload, watcher));
  // Besides the cells, the packet carries cursor state and bells: writing the three letters of
  // "end" from column 75 leaves the cursor at 75 + 3 = 78 on row 25, and the one Bell call shows
  // up as one bell.
  EXPECT_EQ(watcher.cells, now.cells);
  EXPECT_EQ(watcher.cursorRow, 25);
  EXPECT_EQ(watcher.cursorColumn, 78);
  EXPECT_FALSE(watcher.cursorVisible);
  EXPECT_EQ(watcher.bells, 1);
}

TEST(WatchProtocolTest, MalformedMessagesAreRefused) {
  const std::string screenHead = "\x01\x01\x01\x00\x00"s;  // cursor shown at 1,1, no bells
  struct {
    const char* what;
    std::string packet;
  } cases[] = {
      {"short header", "W\x01"s},
      {"unknown version", "W\x02\x00\x00"s},
      {"length beyond the packet", "K\x01\xff\xff\x01\x00\x00\x00"s},
      {"length short of the packet", "W\x01\x00\x00x"s},
      {"key 0", watch::Packet(watch::kKey, "\x00\x00\x00\x00"s)},
      {"key beyond 16 bits", watch::Packet(watch::kKey, "\x00\x00\x01\x00"s)},
      {"key cut short", watch::Packet(watch::kKey, "\x48\x00"s)},
      {"run beyond the screen", watch::Packet(watch::kScreen, screenHead + "\xcf\x07\x02\x00ab"s)},
      {"empty run", watch::Packet(watch::kScreen, screenHead + "\x00\x00\x00\x00"s)},
      {"run cut short", watch::Packet(watch::kScreen, screenHead + "\x00\x00\x02\x00ab"s)},
      {"cursor off the screen", watch::Packet(watch::kScreen, "\x01\x1a\x01\x00\x00"s)},
      {"node summary cut short", watch::Packet(watch::kNode, "\x03\x00\x3c\x00"s)},
      {"end reason cut short", watch::Packet(watch::kEnd, "\x05hang"s)},
      {"end reason with bytes after it", watch::Packet(watch::kEnd, "\x01hx"s)},
  };
  // A packet refused by ReadPacket is skipped. Any other packet must then fail the reader for its
  // type, and a type with no reader listed here counts as read, so it fails the expectation. None
  // of these packets may come out as a kWatch message.
  for (const auto& c : cases) {
    const auto message = watch::ReadPacket(c.packet);
    if (!message) continue;  // refused at the header
    watch::Screen screen;
    const bool read =
        message->type == watch::kKey      ? watch::ReadKey(message->payload).has_value()
        : message->type == watch::kScreen ? watch::ApplyScreen(message->payload, screen)
        : message->type == watch::kNode   ? watch::ReadNode(message->payload).has_value()
        : message->type == watch::kEnd    ? watch::ReadEnd(message->payload).has_value()
                                          : true;
    EXPECT_FALSE(read) << c.what;
    EXPECT_NE(message->type, watch::kWatch) << c.what;
  }
  // A full node summary must survive NodePacket and ReadNode field by field, including a caller
  // name and terminal text with spaces and brackets.
  const watch::NodeSummary summary{
      3, 55, 75, 4242, "Wendy Watcher", "Marlowe", "utf8 (probe) 80x24 (pty)"};
  const std::string packet = watch::NodePacket(summary);
  const std::string payload(watch::ReadPacket(packet)->payload);
  const auto node = watch::ReadNode(payload);
  ASSERT_TRUE(node);
  EXPECT_EQ(node->node, 3);
  EXPECT_EQ(node->minutesLeft, 55);
  EXPECT_EQ(node->idleSeconds, 75u);
  EXPECT_EQ(node->caller, "Wendy Watcher");
  EXPECT_EQ(node->detective, "Marlowe");
  EXPECT_EQ(node->terminal, "utf8 (probe) 80x24 (pty)");
  // A door that predates the terminal's field is still listed.
  const std::string older = payload.substr(0, payload.size() - 1 - summary.terminal.size());
  const auto olderNode = watch::ReadNode(older);
  ASSERT_TRUE(olderNode);
  EXPECT_EQ(olderNode->detective, "Marlowe");
  EXPECT_EQ(olderNode->terminal, "");
  const auto end =
      watch::ReadEnd(watch::ReadPacket(watch::EndPacket("the caller quit the game"))->payload);
  EXPECT_EQ(end, "the caller quit the game");
}

// A regular file named "nodes" sits where the sockets' folder goes. Open must then return null and
// set kPathFileAccessError, and NodesFolderState must report the folder as Foreign.
TEST(WatchServerOpen, AForeignFolderIsRefused) {
  const std::filesystem::path folder =
      std::filesystem::temp_directory_path() / ("quill-unwatched-" + std::to_string(::getpid()));
  std::filesystem::create_directories(folder);
  { std::ofstream(folder / "nodes") << "a file where the sockets' folder belongs"; }
  ConsoleModel console;
  FakeClock clock;
  int error = 0;
  const auto describe = [] { return watch::NodeSummary{}; };
  EXPECT_EQ(WatchServer::Open(folder.string(), console, clock, 3, describe, error), nullptr);
  EXPECT_EQ(error, error::kPathFileAccessError);
  EXPECT_EQ(NodesFolderState(folder.string(), error), NodesFolder::Foreign);
  std::filesystem::remove_all(folder);
}

// A door's socket in a game directory of its own, which is not the working directory.
class WatchServerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The folder name carries the process id, so separate test processes do not share a folder.
    // The server is opened for node 3 with a describe callback that returns an empty summary.
    folder_ = std::filesystem::temp_directory_path() /
              ("quill-watch-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder_);
    int error = 0;
    server_ = WatchServer::Open(
        folder_.string(), console_, clock_, 3, [] { return watch::NodeSummary{}; }, error);
    ASSERT_TRUE(server_) << "error " << error;
  }
  void TearDown() override {
    // The server is destroyed before the folder is removed, so its own teardown, which removes the
    // socket file as the next test shows, runs while the folder still exists.
    server_.reset();
    std::filesystem::remove_all(folder_);
  }

  int Connect() {
    // SOCK_SEQPACKET keeps message boundaries, so each send arrives at the other end as one whole
    // packet and each recv returns one.
    const int fd = ::socket(AF_UNIX, SOCK_SEQPACKET, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strcpy(address.sun_path, server_->Path().c_str());
    EXPECT_EQ(::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
    return fd;
  }
  // Reads every packet waiting; false when the door closed the connection.
  static bool Drain(int fd, watch::Screen& screen) {
    char buffer[watch::kMostPacketBytes];
    for (;;) {
      // With MSG_DONTWAIT, 0 means the door closed its end and a negative result means nothing
      // more is waiting. Any negative value is taken as drained, which is why the loop cannot
      // block.
      const ssize_t n = ::recv(fd, buffer, sizeof buffer, MSG_DONTWAIT);
      if (n == 0) return false;
      if (n < 0) return true;
      const auto message = watch::ReadPacket(std::string_view(buffer, static_cast<size_t>(n)));
      // Every packet the door sends here must parse and apply as a screen update; any other type
      // fails the expectation.
      EXPECT_TRUE(message && watch::ApplyScreen(message->payload, screen));
    }
  }

  std::filesystem::path folder_;
  ConsoleModel console_;
  FakeClock clock_;
  std::unique_ptr<WatchServer> server_;
};

TEST_F(WatchServerTest, OnlyTheOwnerCanReachTheSocketAndItGoesWithTheDoor) {
  // The nodes folder must be mode 0700 and the socket 0600, and the socket path must be
  // nodes/<node>.<pid>.sock inside the game folder. Once the server is destroyed, stat on that
  // path must fail, so no stale socket is left behind.
  struct stat info {};
  ASSERT_EQ(::stat((folder_ / kNodesFolder).c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0700u);
  ASSERT_EQ(::stat(server_->Path().c_str(), &info), 0);
  EXPECT_TRUE(S_ISSOCK(info.st_mode));
  EXPECT_EQ(info.st_mode & 0777, 0600u);
  EXPECT_EQ(server_->Path(),
            (folder_ / ("nodes/3." + std::to_string(::getpid()) + ".sock")).string());
  const std::string path = server_->Path();
  server_.reset();
  EXPECT_NE(::stat(path.c_str(), &info), 0);
}

TEST_F(WatchServerTest, AWatcherThatDoesNotReadNeverBlocksAndCatchesUp) {
  const int watcher = Connect();
  // The attach packet only counts once PollKey has read it; before that the connection is not a
  // watcher.
  const std::string attach = watch::Packet(watch::kWatch);
  ASSERT_EQ(::send(watcher, attach.data(), attach.size(), 0), static_cast<ssize_t>(attach.size()));
  server_->PollKey();
  EXPECT_EQ(server_->WatcherCount(), 1);
  // Far more screens than the socket holds, none read: every Present returns at once.
  for (int i = 0; i < 3000; ++i) {
    console_.Write("\x1b[2J" + std::to_string(i) + " a line of text to fill the screen\r\n");
    server_->Present(console_);
  }
  watch::Screen screen;
  // Some screens were dropped, so after draining, the watcher still lags behind the console. The
  // next PollKey sends whatever it missed as one packet, and the watcher then matches exactly.
  ASSERT_TRUE(Drain(watcher, screen));
  EXPECT_NE(screen.cells, watch::TakeScreen(console_).cells);  // it missed the last screens
  server_->PollKey();  // the loop's next pass: what it missed, in one packet
  ASSERT_TRUE(Drain(watcher, screen));
  EXPECT_EQ(screen.cells, watch::TakeScreen(console_).cells);

  // A key sent by the watcher comes back unchanged from PollKey. After the watcher closes its end,
  // the next PollKey notices and the count falls to 0.
  const std::string key = watch::KeyPacket(18432);
  ASSERT_EQ(::send(watcher, key.data(), key.size(), 0), static_cast<ssize_t>(key.size()));
  EXPECT_EQ(server_->PollKey(), 18432);
  ::close(watcher);
  server_->PollKey();
  EXPECT_EQ(server_->WatcherCount(), 0);
}

// A connection that says nothing is closed once the door's clock passes the silence limit; one
// that attached stays however long it is quiet.
TEST_F(WatchServerTest, ASilentConnectionIsClosedOnTheDoorsClock) {
  const int watcher = Connect();
  const std::string attach = watch::Packet(watch::kWatch);
  ::send(watcher, attach.data(), attach.size(), 0);
  const int silent = Connect();
  server_->PollKey();
  // Advancing the clock by 5000 puts the silent connection exactly at the limit, where it stays
  // open. One more unit passes the limit, and the next PollKey closes it. The attached watcher,
  // equally quiet, survives.
  clock_.Advance(5000);
  server_->PollKey();
  watch::Screen screen;
  EXPECT_TRUE(Drain(silent, screen));  // at the limit, still open
  clock_.Advance(1);
  server_->PollKey();
  EXPECT_FALSE(Drain(silent, screen));
  EXPECT_TRUE(Drain(watcher, screen));
  EXPECT_EQ(server_->WatcherCount(), 1);
  ::close(silent);
  ::close(watcher);
}

TEST_F(WatchServerTest, GarbageClosesThatConnectionOnly) {
  const int watcher = Connect();
  const std::string attach = watch::Packet(watch::kWatch);
  ::send(watcher, attach.data(), attach.size(), 0);
  const int bad = Connect();
  ::send(bad, "garbage!", 8, 0);
  // One PollKey reads the garbage and closes only that connection. The watcher that attached
  // beforehand stays open and counted.
  server_->PollKey();
  watch::Screen screen;
  EXPECT_FALSE(Drain(bad, screen));
  EXPECT_TRUE(Drain(watcher, screen));
  EXPECT_EQ(server_->WatcherCount(), 1);
  ::close(bad);
  ::close(watcher);
}

}  // namespace
}  // namespace quill
