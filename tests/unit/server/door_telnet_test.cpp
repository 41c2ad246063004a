// The server's telnet stream against the door kit's own telnet link, as a door started by the
// server reads it: the caller's keys, his size and its changes reach the door, and the door's
// screen reaches the caller without the negotiation, byte 255 intact both ways.
#include "server/door_telnet.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>

#include "fakes/fake_clock.h"
#include "fakes/fake_link.h"
#include "platform/telnet_link.h"

namespace quill {
namespace {

class DoorTelnetTest : public testing::Test {
 protected:
  DoorTelnetTest() {
    auto link = std::make_unique<FakeLink>(clock_);
    socket_ = link.get();
    // The door offers character mode and asks for the window size, as it does when the
    // server starts it.
    door_ = std::make_unique<TelnetLink>(std::move(link), true);
  }

  // Everything the server has for the door arrives; the door's answers are decoded.
  std::string Exchange() {
    socket_->Type(toDoor_);
    toDoor_.clear();
    door_->CharactersWaiting();  // the door decodes what came and answers
    std::string screen;
    server_.FromDoor(socket_->sent, screen, toDoor_);
    socket_->sent.clear();
    return screen;
  }

  std::string DoorReads() {
    std::string keys;
    while (door_->CharactersWaiting()) keys += static_cast<char>(door_->ReadCharacter());
    return keys;
  }

  FakeClock clock_;
  FakeLink* socket_ = nullptr;
  std::unique_ptr<TelnetLink> door_;
  std::string toDoor_;
  DoorTelnet server_{toDoor_};
};

TEST_F(DoorTelnetTest, TheCallersKeysAndSizesReachTheDoor) {
  server_.WindowSize(100, 30, toDoor_);
  const std::string keys = std::string("a\xff") + "b\r";
  server_.Keys(keys, toDoor_);
  // The door's offer is answered and none of it is the caller's to see.
  EXPECT_EQ(Exchange(), "");
  EXPECT_EQ(DoorReads(), keys);
  ASSERT_TRUE(door_->ScreenSize());
  EXPECT_EQ(door_->ScreenSize()->columns, 100);
  EXPECT_EQ(door_->ScreenSize()->rows, 30);
  EXPECT_TRUE(door_->ScreenSize()->fromTelnet);

  // A change while he plays, one side 255 (the byte telnet escapes).
  server_.WindowSize(255, 40, toDoor_);
  Exchange();
  EXPECT_EQ(door_->ScreenSize()->columns, 255);
  EXPECT_EQ(door_->ScreenSize()->rows, 40);
  EXPECT_EQ(DoorReads(), "");
}

TEST_F(DoorTelnetTest, TheDoorsScreenReachesTheCallerWhole) {
  Exchange();
  const std::string screen = "\x1b[1;37m\xc9\xcd\xff\xbb\r\n";
  ASSERT_TRUE(door_->SendText(screen));
  // However the socket cuts the door's bytes, even inside an escaped 255.
  std::string caller;
  for (char byte : socket_->sent) {
    std::string answers;
    server_.FromDoor(std::string(1, byte), caller, answers);
    EXPECT_EQ(answers, "");
  }
  EXPECT_EQ(caller, screen);
}

}  // namespace
}  // namespace quill
