// The door server's configuration: a whole file read, its faults named by line, and the
// address rules and secrets a board's entry holds.
#include "server/server_config.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

namespace quill {
namespace {

constexpr const char* kConfig =
    "# a server of two boards\r\n"
    "listen = 0.0.0.0:5130\n"
    "listen = [::1]:5131\n"
    "callers = 10\n"
    "[MOOR]\n"
    "name = Moor's End\n"
    "sysop = Sally Ann Sysop\n"
    "game = /games/moor\n"
    "secret hash = 35287cdafca4d6d786a0bfaf93bed350a31e10b76368ef50acf094e179bfb4bf\n"
    "callers = 2\n"
    "minutes = 45\n"
    "allow = 127.0.0.1 10.0.0.0/8 fd00::/8\n"
    "note 2 = second\n"
    "cases per day = 5\n"
    "[fens]\n"
    "game = /games/fens\n"
    "connector key = 11qYAYKxCrfVS/7TyWQHOg7hcvPapiMlrwIaaPcHURo=\n";

TEST(ServerConfig, ReadsTheServerAndEachBoard) {
  ServerConfig config;
  ASSERT_EQ(ParseServerConfig(kConfig, config), "");
  ASSERT_EQ(config.listen.size(), 2u);
  EXPECT_EQ(config.listen[0].host, "0.0.0.0");
  EXPECT_EQ(config.listen[1].host, "::1");
  EXPECT_EQ(config.listen[1].port, 5131);
  EXPECT_EQ(config.maxCallers, 10);
  ASSERT_EQ(config.boards.size(), 2u);
  const BoardEntry* moor = config.FindBoard("moor");
  ASSERT_NE(moor, nullptr);
  EXPECT_EQ(moor->name, "Moor's End");
  EXPECT_EQ(moor->sysopFirstName, "Sally");
  EXPECT_EQ(moor->sysopLastName, "Ann Sysop");
  EXPECT_EQ(moor->maxCallers, 2);
  EXPECT_EQ(moor->maxMinutes, 45);
  EXPECT_EQ(moor->notes[1], "second");
  EXPECT_EQ(moor->casesPerDay, 5);
  EXPECT_TRUE(moor->secretHash.has_value());
  EXPECT_FALSE(moor->connectorKey.has_value());
  const BoardEntry* fens = config.FindBoard("FENS");
  ASSERT_NE(fens, nullptr);
  EXPECT_EQ(fens->name, "fens");
  EXPECT_TRUE(fens->connectorKey.has_value());
  EXPECT_TRUE(fens->allowed.empty());
  EXPECT_EQ(config.FindBoard("NOPE"), nullptr);
  EXPECT_EQ(moor->guestBook, "");
}

TEST(ServerConfig, AGuestBoardNeedsNoSecretOrKey) {
  ServerConfig config;
  ASSERT_EQ(ParseServerConfig("[GUEST]\ngame = /g\nguests = /var/lib/q/guest.guests\n", config),
            "");
  ASSERT_EQ(config.boards.size(), 1u);
  EXPECT_EQ(config.boards[0].guestBook, "/var/lib/q/guest.guests");
  EXPECT_FALSE(config.boards[0].secretHash || config.boards[0].connectorKey);
}

// The board's return address becomes a link on the page: a web address only.
TEST(ServerConfig, AReturnUrlIsAWebAddressOnly) {
  const std::pair<const char*, bool> cases[] = {
      {"https://bbs.example.org/", true},
      {"http://bbs.example.org:8080/doors?from=moor", true},
      {"javascript:alert(1)", false},
      {"ftp://bbs.example.org/", false},
      {"https://bbs.example.org/a b", false},
      {"https://bbs.example.org/\"onclick=x", false},
      {"bbs.example.org", false},
  };
  for (const auto& [url, good] : cases) {
    ServerConfig config;
    const std::string error = ParseServerConfig(
        std::string("[A]\ngame = /g\nconnector key = 11qYAYKxCrfVS/7TyWQHOg7hcvPapiMlrwIaaPcHURo=\n"
                    "return url = ") + url + "\n",
        config);
    EXPECT_EQ(error.empty(), good) << url << ": " << error;
    if (good) {
      EXPECT_EQ(config.boards.at(0).returnUrl, url);
    }
  }
}

TEST(ServerConfig, ListensOnLoopbackUnlessTold) {
  ServerConfig config;
  ASSERT_EQ(
      ParseServerConfig(
          "[A]\ngame = /g\nconnector key = 11qYAYKxCrfVS/7TyWQHOg7hcvPapiMlrwIaaPcHURo=\n", config),
      "");
  ASSERT_EQ(config.listen.size(), 1u);
  EXPECT_EQ(config.listen[0].host, "127.0.0.1");
}

TEST(ServerConfig, ReadsTheWebOriginsAndTheStalledOutputTime) {
  ServerConfig config;
  EXPECT_EQ(config.stalledOutputSeconds, 90);
  ASSERT_EQ(ParseServerConfig("web origins = https://bbs.example.org  http://play.example:8080\n"
                              "stalled output = 120\n[A]\ngame = /g\nguests = /g/book\n",
                              config),
            "");
  EXPECT_EQ(config.webOrigins,
            (std::vector<std::string>{"https://bbs.example.org", "http://play.example:8080"}));
  EXPECT_EQ(config.stalledOutputSeconds, 120);
}

TEST(ServerConfig, NamesTheFaultyLine) {
  struct Case {
    const char* text;
    const char* problem;
  } cases[] = {
      {"colour = red\n", "line 1: unknown setting \"colour\""},
      {"[A]\ngame = /g\nminutes = 0\n", "line 3: minutes must be 1 to 1440"},
      {"[A]\ncases per day = 9\n", "line 2: cases per day must be 1 to 8"},
      {"[A B]\n", "line 1: a board's tag is [TAG], letters and digits, at most 12"},
      {"[A]\ngame = /g\n[a]\n", "line 3: board a given twice (also at line 1)"},
      {"[A]\nallow = 10.0.0.0/33\n", "line 2: not an address or network: 10.0.0.0/33"},
      {"[A]\nsecret hash = abc\n", "line 2: a secret hash is 64 hexadecimal digits"},
      {"[A]\nconnector key = abc\n",
       "line 2: not a connector key (the base64 public key qconnect --new-key prints)"},
      {"listen = 5130\n", "line 1: listen takes address:port"},
      {"[A]\nsecret hash = 35287cdafca4d6d786a0bfaf93bed350a31e10b76368ef50acf094e179bfb4bf\n",
       "board A: no game directory"},
      {"[A]\ngame = /g\n",
       "board A: no secret hash, connector key or guest book: nobody could call"},
      {"web origins = https://a.example evil.example\n",
       "line 1: not an origin (scheme://host[:port]): evil.example"},
      {"stalled output = 9\n", "line 1: stalled output must be 10 to 3600 seconds"},
  };
  for (const Case& c : cases) {
    ServerConfig config;
    EXPECT_EQ(ParseServerConfig(c.text, config), c.problem) << c.text;
  }
}

TEST(ServerConfig, BoardsFilesAddBoardsAndRefuseATagGivenTwice) {
  constexpr const char* kHash = "35287cdafca4d6d786a0bfaf93bed350a31e10b76368ef50acf094e179bfb4bf";
  const std::string board = std::string("game = /g\nsecret hash = ") + kHash + "\n";
  struct Case {
    std::string boardsFile;
    std::string problem;
  };
  const Case cases[] = {
      {"# the fens\n[FENS]\n" + board, ""},
      {"[moor]\n" + board, "line 1: board moor given twice (also at qserver.conf line 2)"},
      {"[FENS]\n" + board + "[FENS]\n", "line 4: board FENS given twice (also at line 1)"},
      {"door = /x\n", "line 1: only boards' sections ([TAG]) belong here; server settings go in "
                      "the server's configuration"},
      {"[FENS]\nsecret hash = " + std::string(kHash) + "\n", "board FENS: no game directory"},
  };
  for (const Case& c : cases) {
    ServerConfig config;
    ASSERT_EQ(ParseServerConfig("callers = 9\n[MOOR]\n" + board, config, "qserver.conf"), "");
    EXPECT_EQ(ParseBoardsFile(c.boardsFile, "boards.d/fens.conf", config), c.problem)
        << c.boardsFile;
    if (!c.problem.empty()) continue;
    ASSERT_EQ(config.boards.size(), 2u);
    EXPECT_EQ(config.boards[1].tag, "FENS");
    EXPECT_EQ(config.boards[1].source, "boards.d/fens.conf");
    EXPECT_EQ(config.boards[1].line, 2);
    EXPECT_EQ(config.boards[1].gameLine, 3);
    EXPECT_EQ(config.boards[0].source, "qserver.conf");
  }
}

TEST(ServerConfig, AddressRules) {
  struct Case {
    const char* rule;
    const char* address;
    bool matches;
  } cases[] = {
      {"127.0.0.1", "127.0.0.1", true},
      {"127.0.0.1", "127.0.0.2", false},
      {"10.0.0.0/8", "10.200.3.4", true},
      {"10.0.0.0/8", "11.0.0.1", false},
      {"192.168.1.0/25", "192.168.1.127", true},
      {"192.168.1.0/25", "192.168.1.128", false},
      {"0.0.0.0/0", "8.8.8.8", true},
      {"::1", "::1", true},
      {"fd00::/8", "fd12::5", true},
      {"fd00::/8", "fe80::1", false},
      {"127.0.0.1", "::1", false},
      {"10.0.0.0/8", "not an address", false},
  };
  for (const Case& c : cases) {
    const auto rule = ParseAddressRule(c.rule);
    ASSERT_TRUE(rule.has_value()) << c.rule;
    EXPECT_EQ(AddressMatches(*rule, c.address), c.matches) << c.rule << " " << c.address;
  }
  EXPECT_FALSE(ParseAddressRule("10.0.0.0/").has_value());
  EXPECT_FALSE(ParseAddressRule("::1/129").has_value());
  EXPECT_FALSE(ParseAddressRule("example.org").has_value());
}

TEST(ServerConfig, SecretsAreComparedByTheirHash) {
  const auto hash = HashSecret("s3cret");
  EXPECT_TRUE(SecretMatches("s3cret", hash));
  EXPECT_FALSE(SecretMatches("s3cret ", hash));
  EXPECT_FALSE(SecretMatches("", hash));
}

}  // namespace
}  // namespace quill
