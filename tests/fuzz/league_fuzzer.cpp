// libFuzzer target of the readers of what other boards send through the mailer, named by
// QUILL_FUZZ_FILE:
//   packet   a score packet: what the reader accepts is written again and read back the same,
//            then ranked in the standings (page and JSON) of a league that counts it
//   league   a league file, read as a member reads one the keeper sent
// Any crash, read out of bounds, undefined behaviour, hang or difference is a finding.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "league/league_file.h"
#include "league/score_packet.h"
#include "league/signing.h"
#include "league/standings.h"

namespace quill::league {
namespace {

void Require(bool holds) {
  if (!holds) std::abort();
}

void FuzzPacket(std::string_view bytes) {
  std::string fault;
  const auto reading = ReadPacket(bytes, fault);
  if (!reading) {
    Require(!fault.empty());
    return;
  }
  const std::string again =
      PacketBody(reading->packet) + "signature " + ToBase64(reading->signature) + "\r\n";
  const auto second = ReadPacket(again, fault);
  Require(second && second->packet == reading->packet && second->signature == reading->signature);
  SignedBy(*reading, std::string(kPublicKeyBytes, '\0'));

  LeagueFile league;
  league.name = reading->packet.league;
  league.revision = 1;
  league.start = "2026-01-01";
  league.members.push_back(
      Member{reading->packet.board, std::string(kPublicKeyBytes, '\0'), "Board", std::nullopt});
  league.members.push_back(
      Member{{1, 1, 1, 1}, std::string(kPublicKeyBytes, '\1'), "Other", std::nullopt});
  const Standings standings = ComputeStandings(league, {reading->packet});
  Require(standings.rows.size() == reading->packet.detectives.size());
  StandingsPage(league, standings);
  StandingsJson(league, standings);
}

void FuzzLeagueFile(std::string_view bytes) {
  std::string fault;
  const auto league = ReadLeagueFile(bytes, fault);
  Require(league.has_value() == fault.empty());
}

}  // namespace
}  // namespace quill::league

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const std::string_view kind = [] {
    const char* value = std::getenv("QUILL_FUZZ_FILE");
    return std::string_view(value == nullptr ? "packet" : value);
  }();
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  if (kind == "league")
    quill::league::FuzzLeagueFile(bytes);
  else
    quill::league::FuzzPacket(bytes);
  return 0;
}
