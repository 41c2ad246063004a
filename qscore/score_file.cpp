/*
 * Fills the Hall of Fame places from the register's top ten picked by ChooseTopTen, then joins
 * each place's four fields in order, with no separators, into the bytes of "score.fil".
 */
#include "qscore/score_file.h"

namespace quill::qscore {

Places PlacesFromRegister(const std::vector<DetectiveRecord>& records) {
  Places places;
  const std::array<int, kPlaces> chosen = ChooseTopTen(records);
  for (int n = 0; n < kPlaces; ++n) {
    // A negative index leaves this place at its defaults, "None" and zero texts.
    if (chosen[n] < 0) continue;
    const DetectiveRecord& record = records[static_cast<std::size_t>(chosen[n])];
    Place& place = places[n];
    place.name = record.detectiveName;
    place.points = record.points;
    place.casesSolved = record.casesSolved;
    place.timesMurdered = record.timesMurdered;
  }
  return places;
}

std::string ScoreFileBytes(const Places& places) {
  std::string bytes;
  // This is exactly the file's size only when each field keeps its width.
  bytes.reserve(kScoreRecordSize * places.size());
  for (const Place& place : places)
    bytes += place.name + place.points + place.casesSolved + place.timesMurdered;
  return bytes;
}

}  // namespace quill::qscore
