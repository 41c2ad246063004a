// The telnet layer over a fake socket: what reaches the caller, what reaches the door's input,
// and how the caller's option requests are answered.
#include "platform/telnet_link.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "fakes/fake_clock.h"
#include "fakes/fake_link.h"
#include "unit/platform/layered_link.h"

namespace quill {
namespace {

// Telnet command bytes (RFC 854) and options, spelled out so the tests do not lean on the
// library's own header.
const std::string kIac = "\xff";
const std::string kWill = "\xfb";
const std::string kWont = "\xfc";
const std::string kDo = "\xfd";
const std::string kDont = "\xfe";
const std::string kSb = "\xfa";
const std::string kSe = "\xf0";
const std::string kAyt = "\xf6";
const std::string kNop = "\xf1";
const std::string kEcho = std::string(1, '\x01');
const std::string kSga = std::string(1, '\x03');
const std::string kTtype = std::string(1, '\x18');
const std::string kNaws = std::string(1, '\x1f');

struct Socket : LayeredLink<TelnetLink> {
  explicit Socket(bool offer) : LayeredLink<TelnetLink>(offer) {
    raw->sent.clear();  // the offer, when made, is tested on its own
  }
};

TEST(TelnetLink, OffersCharacterModeAtOnceWithoutWaiting) {
  FakeClock clock;
  auto fake = std::make_unique<FakeLink>(clock);
  FakeLink* raw = fake.get();
  TelnetLink link(std::move(fake), true);
  // Character mode, and a request for the window size.
  EXPECT_EQ(raw->sent, kIac + kWill + kEcho + kIac + kWill + kSga + kIac + kDo + kNaws);
  // No answer has come, and the door goes on: sending and reading work at once.
  EXPECT_FALSE(link.CharactersWaiting());
  EXPECT_TRUE(link.SendText("Hello"));
  EXPECT_EQ(raw->sent.substr(9), "Hello");
}

TEST(TelnetLink, DoublesByte255AndLeavesEverythingElse) {
  struct {
    std::string text;
    std::string wire;
  } const cases[] = {
      {"plain text", "plain text"},
      {"\xff", "\xff\xff"},
      {"a" + kIac + "b" + kIac + kIac, "a" + kIac + kIac + "b" + kIac + kIac + kIac + kIac},
      {"\x1b[1;37m\xc9\xcd\xbb\r\n", "\x1b[1;37m\xc9\xcd\xbb\r\n"},
      {std::string("\0\r", 2), std::string("\0\r", 2)},
  };
  for (const auto& c : cases) {
    Socket socket(false);
    EXPECT_TRUE(socket.link->SendText(c.text));
    EXPECT_EQ(socket.raw->sent, c.wire) << c.text;
  }
}

TEST(TelnetLink, DeliversOnlyTheCallersDataBytes) {
  struct {
    const char* what;
    std::vector<std::string> pieces;
    std::string keys;
  } const cases[] = {
      {"plain", {"abc"}, "abc"},
      {"negotiation at connect",
       {kIac + kDo + kEcho + kIac + kWill + kTtype + kIac + kWill + kNaws + "y"},
       "y"},
      {"escaped 255", {"a" + kIac + kIac + "b"}, "a" + kIac + "b"},
      {"window size",
       {kIac + kSb + kNaws + std::string("\0\x50\0\x19", 4) + kIac + kSe + "k"},
       "k"},
      {"commands", {"1" + kIac + kAyt + "2" + kIac + kNop + "3"}, "123"},
      {"command split over reads", {"q" + kIac, kDo, kEcho + "r"}, "qr"},
      {"CR LF is one Enter", {"n\r\n"}, "n\r"},
      {"CR NUL is one Enter", {std::string("n\r\0", 3)}, "n\r"},
      {"CR then LF in the next read", {"n\r", "\n"}, "n\r"},
      {"two Enters", {"\r\n\r\n"}, "\r\r"},
      {"bare CR keeps the next byte", {"a\rb"}, "a\rb"},
      {"lone LF is kept", {"\n"}, "\n"},
      {"LF after a data byte is kept", {"a\n"}, "a\n"},
  };
  for (const auto& c : cases) {
    Socket socket(false);
    EXPECT_EQ(socket.ReadAll(c.pieces), c.keys) << c.what;
  }
}

TEST(TelnetLink, AnswersTheCallersRequestsFromItsOptionTable) {
  struct {
    const char* what;
    bool offer;
    std::string request;
    std::string answer;
  } const cases[] = {
      {"terminal type refused", false, kIac + kWill + kTtype, kIac + kDont + kTtype},
      {"window size welcome", false, kIac + kWill + kNaws, kIac + kDo + kNaws},
      {"asked to send window size", false, kIac + kDo + kNaws, kIac + kWont + kNaws},
      {"asked to echo", false, kIac + kDo + kEcho, kIac + kWill + kEcho},
      {"asked to suppress go-ahead", false, kIac + kDo + kSga, kIac + kWill + kSga},
      {"caller offers to echo", false, kIac + kWill + kEcho, kIac + kDont + kEcho},
      {"caller suppresses go-ahead", false, kIac + kWill + kSga, kIac + kDo + kSga},
      {"acknowledged offer is not repeated", true,
       kIac + kDo + kEcho + kIac + kDo + kSga + kIac + kWill + kNaws, ""},
      {"a refused offer is dropped without a word", true, kIac + kDont + kEcho, ""},
      {"asked again after a refusal", true, kIac + kDont + kEcho + kIac + kDo + kEcho,
       kIac + kWill + kEcho},
  };
  for (const auto& c : cases) {
    Socket socket(c.offer);
    EXPECT_EQ(socket.ReadAll({c.request}), "") << c.what;
    EXPECT_EQ(socket.raw->sent, c.answer) << c.what;
  }
}

TEST(TelnetLink, TakesTheWindowSizeTheClientReports) {
  struct {
    const char* what;
    std::string bytes;
    std::optional<std::pair<int, int>> size;
  } const cases[] = {
      {"none yet", kIac + kWill + kNaws, std::nullopt},
      {"80 x 25",
       kIac + kWill + kNaws + kIac + kSb + kNaws + std::string("\0\x50\0\x19", 4) + kIac + kSe,
       std::make_pair(80, 25)},
      {"a width of 255, its byte doubled",
       kIac + kSb + kNaws + std::string("\0", 1) + kIac + kIac + std::string("\0\x30", 2) + kIac +
           kSe,
       std::make_pair(255, 48)},
      {"zero means unknown", kIac + kSb + kNaws + std::string("\0\0\0\x19", 4) + kIac + kSe,
       std::nullopt},
      {"a short report", kIac + kSb + kNaws + std::string("\0\x50", 2) + kIac + kSe, std::nullopt},
  };
  for (const auto& c : cases) {
    Socket socket(false);
    socket.raw->Type(c.bytes + "k");
    EXPECT_EQ(socket.link->ReadCharacter(), 'k') << c.what;
    const std::optional<LinkScreenSize> size = socket.link->ScreenSize();
    ASSERT_EQ(size.has_value(), c.size.has_value()) << c.what;
    if (!size) continue;
    EXPECT_EQ(std::make_pair(size->columns, size->rows), *c.size) << c.what;
    EXPECT_TRUE(size->fromTelnet);
  }
}

// The door notes the first size it is given as the one the call started with, and takes a
// different one later as a change: a client that reported twice before the door first asked has
// changed its size, and the door must see that.
TEST(TelnetLink, HandsOutTheFirstReportOnceThenTheLatest) {
  Socket socket(false);
  const auto report = [](const std::string& size) {
    return kIac + kSb + kNaws + size + kIac + kSe;
  };
  socket.raw->Type(report(std::string("\0\x50\0\x19", 4)) +
                   report(std::string("\x01\x00\0\x40", 4)));
  const auto sizeNow = [&socket] {
    const std::optional<LinkScreenSize> size = socket.link->ScreenSize();
    return size ? std::make_pair(size->columns, size->rows) : std::make_pair(0, 0);
  };
  EXPECT_EQ(sizeNow(), std::make_pair(80, 25));
  EXPECT_EQ(sizeNow(), std::make_pair(256, 64));
  EXPECT_EQ(sizeNow(), std::make_pair(256, 64));
  socket.raw->Type(report(std::string("\0\x64\0\x1e", 4)));
  EXPECT_EQ(sizeNow(), std::make_pair(100, 30));
}

TEST(TelnetLink, CharactersWaitingCountsOnlyDataBytes) {
  Socket socket(true);
  socket.raw->Type(kIac + kDo + kEcho + kIac + kWill + kTtype);
  EXPECT_FALSE(socket.link->CharactersWaiting());
  EXPECT_EQ(socket.link->ReadCharacter(), -1);
  EXPECT_EQ(socket.raw->Unread(), 0u) << "the negotiation was consumed";
  socket.raw->Type("x");
  EXPECT_TRUE(socket.link->CharactersWaiting());
  EXPECT_TRUE(socket.link->CharactersWaiting()) << "asking twice loses nothing";
  EXPECT_EQ(socket.link->ReadCharacter(), 'x');
  EXPECT_FALSE(socket.link->CharactersWaiting());
}

TEST(TelnetLink, DiscardingInputKeepsItsPlaceInsideACommand) {
  Socket socket(false);
  // The discard comes right after the first byte of a command; the rest of the command that
  // arrives later must still be read as a command, not as keys.
  socket.raw->Type("typed ahead" + kIac);
  socket.link->DiscardInput();
  EXPECT_FALSE(socket.link->CharactersWaiting());
  EXPECT_EQ(socket.ReadAll({kWill + kTtype + "q"}), "q");
  EXPECT_EQ(socket.raw->sent, kIac + kDont + kTtype);
}

TEST(TelnetLink, LeavesTheSocketToTheInnerLink) {
  FakeClock clock;
  auto fake = std::make_unique<FakeLink>(clock);
  FakeLink* raw = fake.get();
  TelnetLink link(std::move(fake), false);
  EXPECT_FALSE(link.CarrierMissing());
  raw->HangUp();
  EXPECT_TRUE(link.CarrierMissing());
  EXPECT_FALSE(link.SendText("lost")) << "a failed send is reported";
  link.ClosePort();
  EXPECT_TRUE(raw->closed);
}

}  // namespace
}  // namespace quill
