// libFuzzer target of the readers of the game's own files, named by QUILL_FUZZ_FILE:
//   register  a record of "user.qlr" as the game reads it
//   top       "top.qlr", read and written back as the daily program does
//   score     the register's whole records as qscore reads them (what follows the last of them
//             is read as "top.qlr"), made into "score.fil" and the Hall of Fame page
//   case, map, legend   a detective's case file, his map file, a house's legend (read by the
//             game, and by the daily program, which checks the house and makes cases in it)
//   ansi      an ANSI picture, drawn on the local console and sent to a caller speaking UTF-8
// What a reader accepts is written back and read again where the game writes the file: the
// second reading must give what the first gave. Any crash, read out of bounds, undefined
// behaviour, hang or such difference is a finding.
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "daily/case_check.h"
#include "daily/case_generator.h"
#include "daily/house.h"
#include "daily/master_case.h"
#include "game/case_format.h"
#include "gamedir/detective_record.h"
#include "gamedir/top_record.h"
#include "platform/charset_link.h"
#include "platform/console_model.h"
#include "platform/link.h"
#include "qscore/score_file.h"
#include "qscore/score_page.h"

namespace quill {
namespace {

void Require(bool holds) {
  if (!holds) std::abort();
}

void FuzzRegisterRecord(std::string_view bytes) {
  const DetectiveRecord record = DecodeDetective(bytes);
  const std::string encoded = EncodeDetective(record);
  Require(encoded.size() == kDetectiveRecordSize);
  if (bytes.size() == kDetectiveRecordSize) Require(encoded == bytes);
  IsFreeSlot(record);
  IsDamagedRecord(bytes);
  PointsTenths(record);
  CaseNumber(record);
  FieldNumber(record.movesSaved);
  FieldNumber(record.savedX);
  FieldNumber(record.savedY);
}

void FuzzTopRecord(std::string_view bytes) {
  const TopRecord top = ParseTopRecord(bytes);
  const TopRecord again = ParseTopRecord(TopRecordText(top));
  Require(TopRecordText(again) == TopRecordText(top));
}

void FuzzHallOfFame(std::string_view bytes) {
  std::vector<DetectiveRecord> records;
  std::size_t at = 0;
  while (records.size() < kMaxDetectives && bytes.size() - at >= kDetectiveRecordSize) {
    records.push_back(DecodeDetective(bytes.substr(at, kDetectiveRecordSize)));
    at += kDetectiveRecordSize;
  }
  const qscore::Places places = qscore::PlacesFromRegister(records);
  Require(qscore::ScoreFileBytes(places).size() == qscore::kScoreRecordSize * places.size());
  const ClockReading now{2026, 12, 12, 23, 59, 30};
  qscore::ScorePage(places, now, std::nullopt);
  qscore::ScorePage(places, now, ParseTopRecord(bytes.substr(at)));
}

void FuzzCaseFile(std::string_view bytes) {
  CaseData caseData;
  if (ParseCaseFile(std::string(bytes), caseData) != 0) return;
  const std::string text = CaseFileText(caseData);
  CaseData again;
  Require(ParseCaseFile(text, again) == 0 && CaseFileText(again) == text);
}

void FuzzMapFile(std::string_view bytes) {
  CaseData caseData;
  HouseMap map;
  if (ParseMapFile(std::string(bytes), caseData, map) != 0) return;
  const std::string text = MapFileText(caseData, map);
  CaseData statesAgain;
  HouseMap mapAgain;
  Require(ParseMapFile(text, statesAgain, mapAgain) == 0 &&
          MapFileText(statesAgain, mapAgain) == text);
}

// A house the daily program accepts gets cases that its own check accepts.
void FuzzLegend(std::string_view bytes) {
  const std::string text(bytes);
  Legend legend;
  ParseLegendFile(text, legend);
  HouseLegend house;
  if (!ParseLegend(text, house).empty() || !CheckHouse(house).empty()) return;
  CaseRandom random(1);
  MasterCase masterCase;
  if (!GenerateCase(house, random, masterCase).empty()) return;
  Require(CheckCase(house, masterCase).empty());
  MasterCase again;
  Require(ParseCaseFiles(FormatCaseFile(masterCase), FormatMapFile(masterCase), again).empty());
}

// The caller's side of the picture: a terminal speaking UTF-8 behind a link that swallows it.
class SwallowingLink final : public Link {
 public:
  bool SendText(std::string_view) override { return true; }
  bool CharactersWaiting() override { return false; }
  int ReadCharacter() override { return -1; }
  void DiscardInput() override {}
  bool CarrierMissing() override { return false; }
  void ClosePort() override {}
  int Descriptor() const override { return -1; }
};

// Sent as the door sends a picture: pieces of 256 bytes up to a DOS end-of-file mark.
void FuzzAnsiPicture(std::string_view bytes) {
  bytes = bytes.substr(0, bytes.find('\x1a'));
  ConsoleModel console;
  CharsetLink caller(std::make_unique<SwallowingLink>(), true);
  for (std::size_t at = 0; at < bytes.size(); at += 256) {
    const std::string_view piece = bytes.substr(at, 256);
    console.Write(piece);
    caller.SendText(piece);
  }
  Require(console.CursorRow() >= 1 && console.CursorRow() <= kScreenRows);
  Require(console.CursorColumn() >= 1 && console.CursorColumn() <= kScreenColumns);
}

}  // namespace
}  // namespace quill

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const std::string file = [] {
    const char* name = std::getenv("QUILL_FUZZ_FILE");
    return std::string(name != nullptr ? name : "register");
  }();
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  if (file == "register") {
    quill::FuzzRegisterRecord(bytes);
  } else if (file == "top") {
    quill::FuzzTopRecord(bytes);
  } else if (file == "score") {
    quill::FuzzHallOfFame(bytes);
  } else if (file == "case") {
    quill::FuzzCaseFile(bytes);
  } else if (file == "map") {
    quill::FuzzMapFile(bytes);
  } else if (file == "legend") {
    quill::FuzzLegend(bytes);
  } else if (file == "ansi") {
    quill::FuzzAnsiPicture(bytes);
  } else {
    std::abort();  // an unknown file name is a mistake in the test's set-up
  }
  return 0;
}
