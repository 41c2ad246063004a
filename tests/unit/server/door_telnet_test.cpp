// The server's telnet stream against the door kit's own telnet link, as a door started by the
// server reads it: the caller's keys, his size and its changes reach the door, and the door's
// screen reaches the caller without the negotiation, byte 255 intact both ways; what libtelnet
// finds wrong in the door's stream is told once per kind.
#include "server/door_telnet.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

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

TEST(DoorTelnetProblems, TheFirstWarningAndTheFirstErrorAreTold) {
  const std::string subnegotiation = "\xff\xfa";
  const std::string end = "\xff\xf0";
  const struct {
    const char* what;
    std::string fromDoor;
    std::vector<std::string> told;
  } cases[] = {
      {"a clean screen", "\x1b[2J\xff\xffhello\r\n", {}},
      {"a stray byte after IAC in a subnegotiation", subnegotiation + "\x1f" + "ab\xff" + "A",
       {"the door's telnet was faulty: unexpected byte after IAC inside SB: 65 (later ones of "
        "this call are not logged)"}},
      {"a subnegotiation beyond libtelnet's buffer",
       subnegotiation + "\x18" + std::string(20000, 'a') + end,
       {"the door's telnet was faulty: subnegotiation buffer size limit reached (later ones of "
        "this call are not logged)"}},
      {"compression begun on garbage", subnegotiation + "V" + end + "garbage",
       {"the door's telnet broke: inflate() failed: data error (later ones of this call are not "
        "logged)"}},
  };
  for (const auto& c : cases) {
    std::string toDoor;
    DoorTelnet server(toDoor);
    std::string screen;
    server.FromDoor(c.fromDoor, screen, toDoor);
    EXPECT_EQ(server.TakeProblems(), c.told) << c.what;
    // The same fault again is not told again, however often the door sends it.
    for (int again = 0; again < 3; ++again) server.FromDoor(c.fromDoor, screen, toDoor);
    EXPECT_EQ(server.TakeProblems(), std::vector<std::string>{}) << c.what;
  }
}

TEST(DoorTelnetProblems, AnErrorIsToldAfterAWarning) {
  std::string toDoor;
  DoorTelnet server(toDoor);
  std::string screen;
  server.FromDoor(std::string("\xff\xfa\x1f") + "ab\xff" + "A", screen, toDoor);
  server.FromDoor("\xff\xfa\x18\xff\xf0", screen, toDoor);  // a second warning
  server.FromDoor("\xff\xfaV\xff\xf0garbage", screen, toDoor);
  const std::vector<std::string> told = server.TakeProblems();
  ASSERT_EQ(told.size(), 2u);
  EXPECT_TRUE(told[0].starts_with("the door's telnet was faulty: unexpected byte")) << told[0];
  EXPECT_TRUE(told[1].starts_with("the door's telnet broke: inflate() failed")) << told[1];
}

}  // namespace
}  // namespace quill
