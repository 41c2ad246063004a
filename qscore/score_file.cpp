#include "qscore/score_file.h"

namespace quill::qscore {

Places PlacesFromRegister(const std::vector<std::string>& records) {
  Places places;
  const std::array<int, kPlaces> chosen = ChooseTopTen(records);
  for (int n = 0; n < kPlaces; ++n) {
    if (chosen[n] < 0) continue;
    const std::string& record = records[static_cast<std::size_t>(chosen[n])];
    Place& place = places[n];
    place.name = FieldText(record, kDetectiveName);
    place.points = FieldText(record, kPoints);
    place.casesSolved = FieldText(record, kCasesSolved);
    place.timesMurdered = FieldText(record, kTimesMurdered);
  }
  return places;
}

std::string ScoreFileBytes(const Places& places) {
  std::string bytes;
  bytes.reserve(kScoreRecordSize * places.size());
  for (const Place& place : places)
    bytes += place.name + place.points + place.casesSolved + place.timesMurdered;
  return bytes;
}

}  // namespace quill::qscore
