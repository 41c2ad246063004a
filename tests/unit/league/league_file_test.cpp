/*
 * Tests how signed league files are read and checked. ReadLeagueFile parses text signed with
 * AppendSignature, LeagueFileBody writes a LeagueFile back out, and MayReplace decides whether a
 * newly read file may take the place of the held one. The League fixture supplies a file of three
 * members and their key pairs; only keys[0] signs as the keeper. Each test builds text from
 * LeagueFileBody, edits it, signs it again or leaves it, then checks the parsed fields or the
 * exact fault string.
 */
#include "league/league_file.h"

#include <gtest/gtest.h>

#include "league_fixture.h"

namespace quill::league {
namespace {

using testing::League;

TEST(LeagueFile, SignedFileReadsBackAsWritten) {
  const League league;
  std::string fault;
  const auto read = ReadLeagueFile(league.text, fault);
  ASSERT_TRUE(read) << fault;
  EXPECT_EQ(read->name, "Moor League");
  EXPECT_EQ(read->revision, 1);
  EXPECT_EQ(read->start, "2026-12-01");
  ASSERT_EQ(read->members.size(), 3u);
  EXPECT_EQ(read->members[1].boardName, "Fen Board Two");
  EXPECT_EQ(read->members[2].publicKey, league.keys[2].publicKey);
  // Writing the parsed file back gives the fixture's own body, so a read keeps everything the
  // writer puts out.
  EXPECT_EQ(LeagueFileBody(*read), LeagueFileBody(league.file));
  // Read with LF line ends too (a file edited on a Unix board).
  std::string unixText = LeagueFileBody(league.file);
  // Removes every carriage return so each line ends in LF alone. The text is then signed again,
  // because the signature covers the body's bytes.
  for (size_t at; (at = unixText.find('\r')) != std::string::npos;) unixText.erase(at, 1);
  EXPECT_TRUE(ReadLeagueFile(AppendSignature(unixText, league.keys[0].secretKey), fault)) << fault;
}

TEST(LeagueFile, RefusesChangedOrMalformedFiles) {
  const League league;
  const std::string body = LeagueFileBody(league.file);
  // resigned signs with the keeper's key, so a case built with it is refused for its content and
  // not for its signature.
  auto resigned = [&](const std::string& text) {
    return AppendSignature(text, league.keys[0].secretKey);
  };
  // replaced edits only the first place where from occurs in the unsigned body.
  auto replaced = [&](const std::string& from, const std::string& to) {
    std::string text = body;
    text.replace(text.find(from), from.size(), to);
    return text;
  };
  // The first case keeps the old signature under an edited body. The second is well formed but
  // signed by another member. The last adds a line after an intact signature.
  struct {
    std::string text;
    const char* fault;
  } const cases[] = {
      {replaced("Fen Board Two", "Fen Board 2") + league.text.substr(body.size()),
       "the signature is not the keeper's"},
      {AppendSignature(body, league.keys[1].secretKey), "the signature is not the keeper's"},
      {body, "no signature"},
      {resigned(replaced("revision 1", "revision 0")), "line \"revision\": not a revision number"},
      {resigned(replaced("start 2026-12-01", "start 2026-02-30")),
       "line \"start\": not a day YYYY-MM-DD"},
      {resigned(replaced("member 1:100/3", "member 1:100/2")),
       "line \"member\": the address is listed twice"},
      {resigned(body + "colour red\r\n"), "line \"colour\": unknown or repeated"},
      {resigned(replaced("QUILLMOOR LEAGUE 1", "QUILLMOOR SCORES 1")),
       "not a file of this kind (first line)"},
      {league.text + "more\r\n", "lines after the signature"},
  };
  // Each case must fail and also leave exactly its own fault, so a check that fires earlier than
  // intended shows up as a wrong message.
  for (const auto& c : cases) {
    std::string fault;
    EXPECT_FALSE(ReadLeagueFile(c.text, fault));
    EXPECT_EQ(fault, c.fault);
  }
}

TEST(LeagueFile, VersionTwoNamesUplinksAndThePacketVersionAndKeepsLaterLines) {
  League league;
  league.UnderHub();
  // Lines held in laterLines must be written after the uplink lines and read back unchanged, as
  // the final body comparison shows.
  league.file.laterLines = {"motto the moor keeps its dead", "removed 1:100/9"};
  const std::string body = LeagueFileBody(league.file);
  EXPECT_NE(body.find("packets 2\r\n"), std::string::npos);
  EXPECT_NE(body.find("uplink 1:100/2 1:100/1\r\nuplink 1:100/3 1:100/1\r\nmotto "),
            std::string::npos);
  std::string fault;
  const auto read = ReadLeagueFile(AppendSignature(body, league.keys[0].secretKey), fault);
  ASSERT_TRUE(read) << fault;
  EXPECT_EQ(read->version, 2);
  EXPECT_EQ(read->packetVersion, 2);
  // The third member's uplink reads back as the address 1:100/1 with point 0.
  EXPECT_FALSE(read->members[0].uplink);
  EXPECT_EQ(read->members[2].uplink, (FtnAddress{1, 100, 1, 0}));
  EXPECT_EQ(LeagueFileBody(*read), body);

  auto replaced = [&](const std::string& from, const std::string& to) {
    std::string text = body;
    text.replace(text.find(from), from.size(), to);
    return AppendSignature(text, league.keys[0].secretKey);
  };
  // A hub must be another listed member and not the board itself. A board has at most one uplink,
  // and no board may be its own hub's hub. "packets" must name a version this program writes. A
  // league file version above 2 is reported as newer. Later-line keywords match case by case, so
  // "Removed" is unknown.
  struct {
    std::string text;
    const char* fault;
  } const cases[] = {
      {replaced("uplink 1:100/2 1:100/1", "uplink 1:100/2 1:100/7"),
       "line \"uplink\": the hub 1:100/7 is not another member"},
      {replaced("uplink 1:100/2 1:100/1", "uplink 1:100/2 1:100/2"),
       "line \"uplink\": the hub 1:100/2 is not another member"},
      {replaced("uplink 1:100/2 1:100/1", "uplink 1:100/3 1:100/2"),
       "line \"uplink\": 1:100/3 has two"},
      {replaced("uplink 1:100/2 1:100/1", "uplink 1:100/2 1:100/3\r\nuplink 1:100/1 1:100/2"),
       "line \"uplink\": 1:100/1 is its own hub's hub"},
      {replaced("packets 2", "packets 3"),
       "line \"packets\": not a packet version this program writes"},
      {replaced("QUILLMOOR LEAGUE 2", "QUILLMOOR LEAGUE 3"),
       "a newer league file version (3) than this program reads (up to 2)"},
      {replaced("removed 1:100/9", "Removed 1:100/9"), "line \"Removed\": unknown or repeated"},
  };
  for (const auto& c : cases) {
    EXPECT_FALSE(ReadLeagueFile(c.text, fault));
    EXPECT_EQ(fault, c.fault);
  }
}

TEST(LeagueFile, VersionOneHoldsSixtyMembersAndVersionTwoAThousand) {
  // For each version the list is filled to one more than its limit and refused, then trimmed to
  // exactly the limit and accepted.
  for (const int version : {1, 2}) {
    League league;
    league.file.version = version;
    league.file.members.clear();
    const size_t most = version == 1 ? kMostMembersOfVersion1 : kMostMembers;
    for (size_t i = 0; i <= most; ++i) {
      // Addresses run through nets of 100 nodes, so every member's address differs: i = 150 gives
      // 1:101/50.
      league.file.members.push_back(
          Member{{1, static_cast<int>(100 + i / 100), static_cast<int>(i % 100), 0},
                 league.keys[0].publicKey,
                 "Board " + std::to_string(i),
                 std::nullopt});
      // From the twentieth member on, each takes one of the first twenty as hub (i = 45 takes
      // member 5). Those twenty have no uplink, so no uplink line breaks the hub rules.
      if (version == 2 && i >= 20)
        league.file.members.back().uplink = league.file.members[i % 20].address;
    }
    std::string fault;
    EXPECT_FALSE(ReadLeagueFile(
        AppendSignature(LeagueFileBody(league.file), league.keys[0].secretKey), fault));
    EXPECT_EQ(fault, "line \"member\": more than " + std::to_string(most) + " members");
    league.file.members.pop_back();
    const std::string text = AppendSignature(LeagueFileBody(league.file), league.keys[0].secretKey);
    const auto read = ReadLeagueFile(text, fault);
    ASSERT_TRUE(read) << fault;
    EXPECT_EQ(read->members.size(), most);
  }
}

TEST(LeagueFile, OnlyTheKeeperHandsOnANewerFileOfTheSameLeague) {
  const League held;
  LeagueFile next = held.file;
  next.revision = 2;
  std::string fault;
  // The same name and keeper key with a higher revision are accepted.
  EXPECT_TRUE(MayReplace(held.file, next, fault)) << fault;

  // An equal revision is refused, because the new one must be strictly newer.
  next.revision = 1;
  EXPECT_FALSE(MayReplace(held.file, next, fault));
  EXPECT_EQ(fault, "revision 1 is not newer than the held 1");

  next.revision = 2;
  next.name = "Fen League";
  EXPECT_FALSE(MayReplace(held.file, next, fault));
  EXPECT_EQ(fault, "another league (\"Fen League\")");

  next.name = held.file.name;
  next.keeperKey = held.keys[1].publicKey;
  EXPECT_FALSE(MayReplace(held.file, next, fault));
  EXPECT_EQ(fault, "not signed by the keeper or a co-keeper of the held league file");
}

// The keeper's machine is lost: a co-keeper named in the held file signs the next one, and
// stands on its keeper line; a key the held file does not name cannot.
TEST(LeagueFile, ACokeeperOfTheHeldFileMaySignTheNext) {
  League league;
  league.UnderHub();
  const KeyPair spare = MakeKeyPair();
  league.file.cokeepers.push_back(Cokeeper{{1, 100, 2, 0}, spare.publicKey});
  league.file.files = {std::string(64, 'b'), std::string(64, 'c')};
  std::string fault;
  const auto held =
      ReadLeagueFile(AppendSignature(LeagueFileBody(league.file), league.keys[0].secretKey), fault);
  ASSERT_TRUE(held) << fault;
  ASSERT_EQ(held->cokeepers.size(), 1u);
  EXPECT_EQ(held->cokeepers[0].publicKey, spare.publicKey);
  EXPECT_EQ(held->files, league.file.files);

  LeagueFile next = *held;
  next.revision = 2;
  // The next file names the co-keeper as keeper at its own address and drops the co-keeper list.
  next.keeperAddress = {1, 100, 2, 0};
  next.keeperKey = spare.publicKey;
  next.cokeepers.clear();
  const auto signedBySpare =
      ReadLeagueFile(AppendSignature(LeagueFileBody(next), spare.secretKey), fault);
  ASSERT_TRUE(signedBySpare) << fault;
  EXPECT_TRUE(MayReplace(*held, *signedBySpare, fault)) << fault;
  // The spare signed revision 2 without naming itself again: revision 3 is its own keeper's.
  LeagueFile after = *signedBySpare;
  after.revision = 3;
  after.keeperKey = league.keys[0].publicKey;
  // Refused because keys[0] is neither the keeper nor a co-keeper of revision 2, which the spare
  // signed without co-keepers.
  EXPECT_FALSE(MayReplace(*signedBySpare, after, fault));

  // Each line is appended to an otherwise valid body signed by the keeper, so only its own form
  // causes the refusal: an extra field on a cokeeper line, and files values of the wrong form or
  // length.
  for (const std::string& line : {"cokeeper 1:100/9 " + ToBase64(spare.publicKey) + " extra",
                                  std::string("files ABC"), "files " + std::string(63, 'a')}) {
    EXPECT_FALSE(ReadLeagueFile(
        AppendSignature(LeagueFileBody(league.file) + line + "\r\n", league.keys[0].secretKey),
        fault))
        << line;
  }
}

}  // namespace
}  // namespace quill::league
