// The caller's link on real descriptors (a socket pair, a pseudo-terminal) and how OpenPort
// chooses it.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <termios.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "doorkit/serial.h"
#include "doorkit/time_check.h"
#include "line_fixture.h"
#include "platform/files.h"
#include "platform/link_fd.h"
#include "platform/link_serial.h"
#include "platform/signals.h"
#include "support/table_cases.h"

namespace quill {
namespace {

std::string ReadAll(Link& link) {
  std::string text;
  for (int ch = link.ReadCharacter(); ch >= 0; ch = link.ReadCharacter())
    text += static_cast<char>(ch);
  return text;
}

struct Pty {
  Pty() {
    master = ::posix_openpt(O_RDWR | O_NOCTTY);
    ::grantpt(master);
    ::unlockpt(master);
    slaveName = ::ptsname(master);
  }
  ~Pty() {
    if (master >= 0) ::close(master);
  }
  std::string Drain() const {
    std::string text;
    char buffer[256];
    ssize_t n;
    while ((n = ::read(master, buffer, sizeof buffer)) > 0)
      text.append(buffer, static_cast<size_t>(n));
    return text;
  }
  int master = -1;
  std::string slaveName;
};

TEST(FdLink, ASocketCarriesBothWaysAndItsCloseIsCarrierLoss) {
  int pair[2];
  ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM, 0, pair), 0);
  int error = 0;
  std::unique_ptr<Link> link = OpenDescriptorLink(pair[0], error);
  ASSERT_NE(link, nullptr);
  EXPECT_NE(::fcntl(pair[0], F_GETFD) & FD_CLOEXEC, 0);  // never reaches a child program
  EXPECT_FALSE(link->CharactersWaiting());
  EXPECT_EQ(link->ReadCharacter(), -1);  // reads never wait
  ASSERT_EQ(::write(pair[1], "hi\xff", 3), 3);
  EXPECT_EQ(ReadAll(*link), "hi\xff");
  EXPECT_TRUE(link->SendText("to caller"));
  char buffer[32] = {};
  EXPECT_EQ(::read(pair[1], buffer, sizeof buffer), 9);
  EXPECT_FALSE(link->CarrierMissing());

  ::close(pair[1]);
  EXPECT_FALSE(link->CharactersWaiting());
  EXPECT_TRUE(link->CarrierMissing());
  InstallLineSignals();  // a write to the closed socket raises SIGPIPE: carrier loss, no death
  EXPECT_FALSE(link->SendText("anyone?"));
  ClearLineSignal();
  link->ClosePort();
  ::close(pair[0]);
}

TEST(FdLink, ASendThatMovesNothingForTheStallLimitIsCarrierLoss) {
  int pair[2];
  ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM, 0, pair), 0);
  int error = 0;
  std::unique_ptr<Link> link = OpenDescriptorLink(pair[0], error);
  ASSERT_NE(link, nullptr);
  link->SetWriteStallLimit(300);
  // The other end never reads: the socket fills and the send must give up, not wait forever.
  EXPECT_FALSE(link->SendText(std::string(4 << 20, 'x')));
  EXPECT_TRUE(link->CarrierMissing());
  link->ClosePort();
  ::close(pair[0]);
  ::close(pair[1]);
}

TEST(FdLink, AnUnopenedDescriptorIsRefused) {
  int error = 0;
  EXPECT_EQ(OpenDescriptorLink(987, error), nullptr);
  EXPECT_NE(error, 0);
  EXPECT_EQ(OpenDescriptorLink(-1, error), nullptr);
}

TEST(FdLink, ATerminalIsRawWhileOpenAndRestoredAfter) {
  Pty pty;
  const int slave = ::open(pty.slaveName.c_str(), O_RDWR | O_NOCTTY);
  ASSERT_GE(slave, 0);
  termios before{};
  ::tcgetattr(slave, &before);
  ASSERT_NE(before.c_lflag & ECHO, 0u);
  int error = 0;
  std::unique_ptr<Link> link = OpenDescriptorLink(slave, error);
  ASSERT_NE(link, nullptr);
  termios during{};
  ::tcgetattr(slave, &during);
  EXPECT_EQ(during.c_iflag & (IXON | IXOFF), 0u);  // a caller's XOFF holds up nothing
  ::fcntl(pty.master, F_SETFL, O_NONBLOCK);
  ASSERT_EQ(::write(pty.master, "ab\r\x03", 4), 4);
  ::usleep(50000);
  // No echo, no line editing, CR stays CR, Ctrl-C is a byte and no signal.
  EXPECT_EQ(ReadAll(*link), "ab\r\x03");
  EXPECT_EQ(pty.Drain(), "");
  link->SendText("x\ny");
  ::usleep(50000);
  EXPECT_EQ(pty.Drain(), "x\ny");  // sent unchanged
  link->ClosePort();
  termios after{};
  ::tcgetattr(slave, &after);
  EXPECT_EQ(after.c_lflag, before.c_lflag);
  ::close(slave);
}

TEST(FdLink, AHangUpOfTheTerminalIsCarrierLoss) {
  Pty pty;
  const int slave = ::open(pty.slaveName.c_str(), O_RDWR | O_NOCTTY);
  int error = 0;
  std::unique_ptr<Link> link = OpenDescriptorLink(slave, error);
  ASSERT_NE(link, nullptr);
  ::close(pty.master);
  pty.master = -1;
  EXPECT_FALSE(link->CharactersWaiting());
  EXPECT_TRUE(link->CarrierMissing());
  EXPECT_FALSE(link->SendText("gone"));
  link->ClosePort();
  ::close(slave);
}

TEST(SerialLink, OpensATerminalDeviceAndRefusesOtherFiles) {
  Pty pty;
  int error = 0;
  std::unique_ptr<Link> link = OpenSerialLink(pty.slaveName, error);
  ASSERT_NE(link, nullptr);
  EXPECT_FALSE(link->CarrierMissing());  // a line without modem lines has carrier until hang-up
  EXPECT_TRUE(link->SendText("ok"));
  link->ClosePort();
  EXPECT_EQ(OpenSerialLink("/dev/null", error), nullptr);
  EXPECT_EQ(OpenSerialLink("/nonexistent/ttyS9", error), nullptr);
}

struct NameCase {
  const char* name;
  std::map<std::string, std::string> environment;
  std::string dropFileLink;
  int comPort;
  std::string expected;
};

const NameCase kNameCases[] = {
    {"DOOR_LINK wins", {{"DOOR_LINK", "stdio"}, {"COM1", "/dev/ttyUSB0"}}, "fd:5", 1, "stdio"},
    {"then the drop file's link", {{"COM1", "/dev/ttyUSB0"}}, "fd:5", 1, "fd:5"},
    {"then COM<n>", {{"COM2", "/dev/ttyUSB0"}}, "", 2, "/dev/ttyUSB0"},
    {"else the n-th serial port", {}, "", 2, "/dev/ttyS1"},
    {"port 1 is ttyS0", {}, "", 1, "/dev/ttyS0"},
};

void PrintTo(const NameCase& k, std::ostream* out) {
  *out << k.name << ": drop file's link " << EscapedBytes(k.dropFileLink) << ", COM" << k.comPort;
  for (const auto& [variable, value] : k.environment) *out << ", " << variable << "=" << value;
}

class LinkNames : public testing::TestWithParam<NameCase> {};

TEST_P(LinkNames, ChoosesTheLink) {
  const NameCase& k = GetParam();
  LineFixture f;
  f.environment = k.environment;
  f.door.dropFileLink = k.dropFileLink;
  f.door.caller.comPort = static_cast<std::int16_t>(k.comPort);
  EXPECT_EQ(CallerLinkName(f.door), k.expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, LinkNames, testing::ValuesIn(kNameCases), NamedCase());

TEST(LinkLayers, TelnetSettings) {
  constexpr TelnetMode kOff = TelnetMode::kOff;
  constexpr TelnetMode kAnswer = TelnetMode::kAnswer;
  constexpr TelnetMode kOffer = TelnetMode::kOffer;
  constexpr TelnetSaid kNothing = TelnetSaid::kNothing;
  constexpr TelnetSaid kTelnet = TelnetSaid::kTelnet;
  constexpr TelnetSaid kNone = TelnetSaid::kNone;
  struct {
    const char* telnetEnvironment;
    TelnetSaid telnetSaid;
    TelnetMode telnet;
  } cases[] = {{"", kTelnet, kAnswer},     {"", kNothing, kOff},  {"", kNone, kOff},
               {"on", kNothing, kOffer},   {"ON", kNone, kOffer}, {"off", kTelnet, kOff},
               {"maybe", kTelnet, kAnswer}};
  for (const auto& k : cases) {
    LineFixture f;
    if (*k.telnetEnvironment) f.environment["DOOR_TELNET"] = k.telnetEnvironment;
    f.door.telnetSaid = k.telnetSaid;
    EXPECT_EQ(TelnetWanted(f.door), k.telnet)
        << k.telnetEnvironment << static_cast<int>(k.telnetSaid);
  }
  // The lean line unless the sysop asks for the exact one: no setting gives the exact line.
  for (const auto& [setting, lean] : std::vector<std::pair<const char*, bool>>{
           {nullptr, true}, {"", true}, {"lean", true}, {"LEAN", true}, {"exact", false},
           {"Exact", false}}) {
    LineFixture line;
    if (setting != nullptr) line.environment["DOOR_WIRE"] = setting;
    EXPECT_EQ(LeanWireWanted(line.door), lean) << (setting ? setting : "unset");
  }
}

class OpenPortTest : public testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/quill-port-XXXXXX";
    directory_ = ::mkdtemp(pattern);
    ::getcwd(previous_, sizeof previous_);
    ASSERT_EQ(::chdir(directory_.c_str()), 0);  // the error log lands here
  }
  void TearDown() override {
    ASSERT_EQ(::chdir(previous_), 0);
    std::filesystem::remove_all(directory_);
  }
  std::string directory_;
  char previous_[4096] = {};
};

TEST_F(OpenPortTest, AMissingDeviceEndsThroughTheErrorTrapNamingIt) {
  LineFixture f;
  f.environment["DOOR_LINK"] = "/nonexistent/ttyQ7";
  f.door.link = nullptr;
  EXPECT_NE(f.ExpectEnd([&] { OpenPort(f.door); }), -1);
  std::string log;
  ASSERT_EQ(ReadWholeFile("VANTRY.ERR", log), 0);
  EXPECT_NE(log.find("68"), std::string::npos);
  // The log names the device too: with the caller on the standard streams it is the only trace.
  EXPECT_NE(log.find("\r\nVantry: Cannot open the caller's line: /nonexistent/ttyQ7\r\n"),
            std::string::npos)
      << log;
  bool named = false;
  for (int row = 1; row <= 25; ++row)
    named = named || f.door.console.RowText(row).find("/nonexistent/ttyQ7") != std::string::npos;
  EXPECT_TRUE(named);
}

TEST_F(OpenPortTest, ADescriptorLinkWithFossilReportsTheDriver) {
  int pair[2];
  ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM, 0, pair), 0);
  LineFixture f;
  f.environment["DOOR_LINK"] = "fd:" + std::to_string(pair[0]);
  f.door.caller.useFossil = true;
  f.door.link = nullptr;
  OpenPort(f.door);  // an open link stands for a present FOSSIL driver: no message, no end
  ASSERT_NE(f.door.link, nullptr);
  EXPECT_EQ(f.door.linkName, "fd:" + std::to_string(pair[0]));
  EXPECT_FALSE(f.door.linkIsDevice);
  f.door.link->SendText("hello");
  char buffer[8] = {};
  EXPECT_EQ(::read(pair[1], buffer, sizeof buffer), 5);
  EXPECT_FALSE(ReopenPort(f.door));  // nothing to revive on a descriptor
  ClosePort(f.door);
  ::close(pair[0]);
  ::close(pair[1]);
}

// The link is opened without the character set (the probe talks to it as it is); the UTF-8 layer
// goes on once, after the terminal is learned, and again on a link opened anew.
TEST_F(OpenPortTest, TheLinkSpeaksTheCallersCharacterSetOnceItIsLearned) {
  Pty pty;
  ::fcntl(pty.master, F_SETFL, O_NONBLOCK);
  LineFixture f;
  f.environment["DOOR_LINK"] = pty.slaveName;
  f.door.link = nullptr;
  f.door.callerTerminal.TakeCharset(CharacterSet::kUtf8, FactSource::kDropFile);
  const auto sent = [&](const char* bytes) {
    f.door.link->SendText(bytes);
    ::usleep(50000);
    return pty.Drain();
  };
  OpenPort(f.door);
  EXPECT_EQ(sent("\xC9"), "\xC9");
  SpeakCallerCharset(f.door);
  EXPECT_EQ(sent("\xC9"), "\xE2\x95\x94");  // the frame's corner, U+2554
  EXPECT_TRUE(ReopenPort(f.door));
  EXPECT_EQ(sent("\xC9"), "\xE2\x95\x94");
  ClosePort(f.door);
}

TEST_F(OpenPortTest, ASerialDeviceIsReopenedInTheIdleWindows) {
  Pty pty;
  LineFixture f;
  f.environment["DOOR_LINK"] = pty.slaveName;
  f.door.link = nullptr;
  OpenPort(f.door);
  ASSERT_TRUE(f.door.linkIsDevice);
  const Link* first = f.door.link;
  NoteActivity(f.door);
  f.clock.Advance(30000);
  CheckTime(f.door);
  EXPECT_EQ(f.door.link, first);  // outside the windows nothing happens
  f.clock.Advance(21000);
  const std::int64_t begin = f.clock.MonotonicMillis();
  CheckTime(f.door);
  EXPECT_NE(f.door.link, nullptr);
  EXPECT_EQ(f.clock.MonotonicMillis() - begin, 2000);  // the two seconds between close and open
  EXPECT_FALSE(f.door.caller.localMode);
  ClosePort(f.door);
}

}  // namespace
}  // namespace quill
