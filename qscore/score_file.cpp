#include "qscore/score_file.h"

namespace quill::qscore {

Places PlacesFromRegister(const std::vector<DetectiveRecord>& records) {
  Places places;
  const std::array<int, kPlaces> chosen = ChooseTopTen(records);
  for (int n = 0; n < kPlaces; ++n) {
    if (chosen[n] < 0) continue;
    places[n] = PlaceOf(records[static_cast<std::size_t>(chosen[n])]);
  }
  return places;
}

Place PlaceOf(const DetectiveRecord& record) {
  return {.name = record.detectiveName,
          .points = record.points,
          .casesSolved = record.casesSolved,
          .timesMurdered = record.timesMurdered};
}

std::string ScoreFileBytes(const Places& places) {
  std::string bytes;
  bytes.reserve(kScoreRecordSize * places.size());
  for (const Place& place : places)
    bytes += place.name + place.points + place.casesSolved + place.timesMurdered;
  return bytes;
}

}  // namespace quill::qscore
