/*
 * Tests score packets in both directions. A signed packet reads back equal, with its signer and
 * its file name. Version 2 packets carry holdings lines and keep any line a later program adds. A
 * malformed or unsigned packet is refused with its exact fault text. The grammar of points texts
 * and of packet file names is also checked.
 */
#include "league/score_packet.h"

#include <gtest/gtest.h>

#include "league_fixture.h"

namespace quill::league {
namespace {

using testing::League;

TEST(ScorePacket, SignedPacketReadsBackWithItsSigner) {
  const League league;
  // The second name holds the field separator and a byte above 127; the round trip must keep both.
  const ScorePacket packet = league.Packet(1, "2026-12-14", 3,
                                           {{"120", 3, 1, "Amateur", "Sam Spade"},
                                            {"-25", 0, 1, "Beginner", "A|B \x8e"},
                                            {"0.5", 1, 0, "Beginner", "Nobody"}});
  const std::string bytes = SignedPacket(packet, league.keys[1].secretKey);
  std::string fault;
  const auto reading = ReadPacket(bytes, fault);
  ASSERT_TRUE(reading) << fault;
  EXPECT_EQ(reading->packet, packet);
  // The signature checks against board 2's public key only; board 3's key fails.
  EXPECT_TRUE(SignedBy(*reading, league.keys[1].publicKey));
  EXPECT_FALSE(SignedBy(*reading, league.keys[2].publicKey));
  // Board 1:100/2 becomes 1-100-2-0, the day loses its dashes, and the revision 3 ends the name.
  EXPECT_EQ(PacketFileName(packet), "qm-1-100-2-0-20261214-3.qsp");
  EXPECT_TRUE(IsPacketFileName(PacketFileName(packet)));
  // A second file of one name, as mailers rename it: binkd appends ".1".
  for (const char* renamed : {"qm-1-100-2-0-20261214-3.qs0", "qm-1-100-2-0-20261214-3.qsp.1"})
    EXPECT_TRUE(IsPacketFileName(renamed)) << renamed;
}

TEST(ScorePacket, VersionTwoCarriesHoldingsAndKeepsTheLinesOfLaterPrograms) {
  League league;
  // UnderHub sets the league's packet version to 2, so Packet writes version 2 packets.
  league.UnderHub();
  ScorePacket packet = league.Packet(1, "2026-12-14", 3, {{"120", 3, 1, "Amateur", "Sam Spade"}});
  packet.holdings = {{{1, 100, 1, 0}, "2026-12-14", 2},
                     {{1, 100, 3, 0}, "2026-12-14", 7},
                     {{2, 5, 9, 1}, "2026-12-12", 1}};
  const std::string body = PacketBody(packet);
  EXPECT_EQ(body.substr(0, 20), "QUILLMOOR SCORES 2\r\n");
  // Holdings are grouped by day: both 2026-12-14 entries share one line, and the 2026-12-12 point
  // address gets its own.
  EXPECT_NE(body.find("holds 2026-12-14 1:100/1=2 1:100/3=7\r\nholds 2026-12-12 2:5/9.1=1\r\n"),
            std::string::npos);
  // A line a later program adds is signed with the rest, kept, and otherwise skipped.
  const std::string later = body + "conflict-rule lower-digest\r\n";
  std::string fault;
  const auto reading = ReadPacket(AppendSignature(later, league.keys[1].secretKey), fault);
  ASSERT_TRUE(reading) << fault;
  EXPECT_TRUE(SignedBy(*reading, league.keys[1].publicKey));
  EXPECT_EQ(reading->packet.holdings, packet.holdings);
  EXPECT_EQ(reading->packet.laterLines, std::vector<std::string>{"conflict-rule lower-digest"});
  // The later line is written back at the end, so the body, and with it the signature, is
  // unchanged.
  EXPECT_EQ(PacketBody(reading->packet), later);

  struct {
    std::string text;
    const char* fault;
  } const refused[] = {
      {"QUILLMOOR SCORES 3\r\n", "a newer packet version (3) than this program reads (up to 2)"},
      {body + "holds 2026-12-14 1:100/5=1\r\n",
       "line \"holds\": not a day and up to 1000 address=revision"},
      {body + "holds 2026-12-15 1:100/5\r\n",
       "line \"holds\": not a day and up to 1000 address=revision"},
      {body + "Colour red\r\n", "line \"Colour\": unknown"},
  };
  for (const auto& c : refused) {
    // Each text is validly signed, so only its content can cause the refusal.
    EXPECT_FALSE(ReadPacket(AppendSignature(c.text, league.keys[1].secretKey), fault));
    EXPECT_EQ(fault, c.fault);
  }
  // Version 1 knows no such lines.
  const League first;
  // The same holds line that version 2 reads is refused after a version 1 heading.
  EXPECT_FALSE(ReadPacket(AppendSignature(PacketBody(first.Packet(1, "2026-12-14", 1)) +
                                              "holds 2026-12-14 1:100/1=1\r\n",
                                          first.keys[1].secretKey),
                          fault));
}

TEST(ScorePacket, RefusesWhatIsNotAWholePacket) {
  const League league;
  const ScorePacket packet = league.Packet(0, "2026-12-14", 1, {{"120", 3, 1, "Amateur", "Sam"}});
  const std::string body = PacketBody(packet);
  // The first occurrence of from is replaced and the text re-signed, so each case fails on its
  // content, not its signature.
  auto signedWith = [&](std::string from, std::string to) {
    std::string text = body;
    text.replace(text.find(from), from.size(), to);
    return AppendSignature(text, league.keys[0].secretKey);
  };
  struct {
    std::string bytes;
    const char* fault;
  } const cases[] = {
      {signedWith("day 2026-12-14", "day 14-12-2026"), "line \"day\": not a day YYYY-MM-DD"},
      {signedWith("board 1:100/1", "board 1:100"), "line \"board\": not an address"},
      {signedWith("revision 1", "revision 01"), "line \"revision\": not a revision number"},
      {signedWith("league Moor", "board 1:1/1\r\nleague Moor"),
       "line \"board\": out of order or unknown"},
      {signedWith("120|3|1", "12x|3|1"),
       "line \"detective\": not points|solved|murdered|rank|name"},
      {signedWith("120|3|1", "120|3"), "line \"detective\": not points|solved|murdered|rank|name"},
      {signedWith("|Sam", "|Sam\x07"), "line \"detective\": not points|solved|murdered|rank|name"},
      {signedWith("|Sam", "|" + std::string(21, 'S')),
       "line \"detective\": not points|solved|murdered|rank|name"},
      {signedWith("files " + std::string(64, 'a') + "\r\n", ""),
       "line \"detective\": out of order or unknown"},
      {AppendSignature("QUILLMOOR SCORES 1\r\nleague Moor League\r\n", league.keys[0].secretKey),
       "a heading line is missing"},
      {body.substr(0, body.size() - 1), "the last line has no line end"},
      {body + "signature !!!\r\n", "the signature is not one"},
      {std::string(70000, 'x'), "larger than 65536 bytes"},
  };
  for (const auto& c : cases) {
    std::string fault;
    EXPECT_FALSE(ReadPacket(c.bytes, fault));
    EXPECT_EQ(fault, c.fault);
  }
}

TEST(ScorePacket, PointsAndFileNames) {
  // The cases fix the grammar: an optional minus, then digits with at most one dot followed by a
  // digit. Ten digits, four decimal places, exponents, a plus sign and leading spaces are refused.
  for (const char* good : {"0", "120", "-25", "99.5", ".5", "-0.5", "123456789"})
    EXPECT_TRUE(IsPointsText(good)) << good;
  for (const char* bad : {"", "-", ".", "5.", "1e5", " 5", "+5", "1234567890", "1.2345"})
    EXPECT_FALSE(IsPointsText(bad)) << bad;
  // Refused names: an unknown suffix, an address without its point part, a five-digit copy number
  // and upper case.
  for (const char* bad :
       {"qm-1-100-2-0-20261214-3.qsp.hr", "qm-1-100-2-20261214-3.qsp",
        "qm-1-100-2-0-20261214-3.qsp.12345", "QM-1-100-2-0-20261214-3.QSP", "x.qsp"})
    EXPECT_FALSE(IsPacketFileName(bad)) << bad;
}

}  // namespace
}  // namespace quill::league
