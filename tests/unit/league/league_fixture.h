// A league of three boards for the tests: their key pairs, the keeper's signed league file, and
// one board's game directory (with its mailer's inbound and outbound) in a scratch folder.
#pragma once

#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "league/league_board.h"
#include "league/league_file.h"
#include "league/score_packet.h"
#include "league/signed_text.h"
#include "league/signing.h"

namespace quill::league::testing {

inline void WriteBytes(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

inline std::string ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

inline std::vector<std::string> FilesIn(const std::string& folder) {
  std::vector<std::string> names;
  if (!std::filesystem::is_directory(folder)) return names;
  for (const auto& entry : std::filesystem::directory_iterator(folder))
    names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

/// Three members 1:100/1 (the keeper), 1:100/2 and 1:100/3; board 1's keys are `keys[0]`.
struct League {
  std::vector<KeyPair> keys{MakeKeyPair(), MakeKeyPair(), MakeKeyPair()};
  LeagueFile file;
  std::string text;

  explicit League(const std::string& name = "Moor League", long revision = 1) {
    file.name = name;
    file.revision = revision;
    file.start = "2026-12-01";
    file.keeperAddress = {1, 100, 1, 0};
    file.keeperKey = keys[0].publicKey;
    const char* boards[] = {"Moor Board One", "Fen Board Two", "Tor Board Three"};
    for (int i = 0; i < 3; ++i)
      file.members.push_back(Member{
          {1, 100, i + 1, 0}, keys[static_cast<size_t>(i)].publicKey, boards[i], std::nullopt});
    text = AppendSignature(LeagueFileBody(file), keys[0].secretKey);
  }

  /// Version 2 with board 1 as the hub of boards 2 and 3, whose packets are of version 2.
  League& UnderHub() {
    file.version = 2;
    file.packetVersion = 2;
    file.members[1].uplink = file.members[2].uplink = file.members[0].address;
    text = AppendSignature(LeagueFileBody(file), keys[0].secretKey);
    return *this;
  }

  /// A packet of member `index` (0..2), of the version the league file asks for.
  ScorePacket Packet(int index, const std::string& day, long revision,
                     std::vector<DetectiveScore> detectives = {}) const {
    ScorePacket packet;
    packet.version = file.packetVersion;
    packet.league = file.name;
    packet.board = file.members[static_cast<size_t>(index)].address;
    packet.day = day;
    packet.revision = revision;
    packet.filesDigest = std::string(64, 'a');
    packet.detectives = std::move(detectives);
    return packet;
  }
};

/// Board `index`'s game directory, joined to `league`, in a scratch folder removed afterwards.
class BoardDirectory {
 public:
  BoardDirectory(const League& league, int index) {
    std::string pattern = (std::filesystem::temp_directory_path() / "quill-league-XXXXXX").string();
    root_ = ::mkdtemp(pattern.data());
    for (const char* folder : {"game", "out", "in", "game/league/held"})
      std::filesystem::create_directories(root_ / folder);
    GameDirectory::Open((root_ / "game").string(), board.directory);
    board.settings = {league.file.members[static_cast<size_t>(index)].address,
                      (root_ / "out").string(), (root_ / "in").string()};
    board.league = league.file;
    board.leagueText = league.text;
    board.secretKey = league.keys[static_cast<size_t>(index)].secretKey;
    WriteBytes(Game("league.cfg"), FormatBoardSettings(board.settings));
    WriteBytes(Game("league.fil"), league.text);
    WriteBytes(Game("league.key"), ToBase64(board.secretKey) + "\n");
    WriteBytes(Game("murder1.leg"), "house one\r\n");
    WriteBytes(Game("murder2.leg"), "house two\r\n");
  }
  ~BoardDirectory() {
    std::error_code ignored;
    std::filesystem::remove_all(root_, ignored);
  }
  BoardDirectory(const BoardDirectory&) = delete;
  BoardDirectory& operator=(const BoardDirectory&) = delete;

  std::string Game(const std::string& name) const { return (root_ / "game" / name).string(); }
  std::string Inbound(const std::string& name = "") const { return (root_ / "in" / name).string(); }
  std::string Outbound(const std::string& name = "") const {
    return (root_ / "out" / name).string();
  }

  LeagueBoard board;

 private:
  std::filesystem::path root_;
};

}  // namespace quill::league::testing
