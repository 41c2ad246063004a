// "score.fil": the ten places of the Hall of Fame as qscore leaves them behind, ten records of
// 36 bytes without separators, record n for place n. The game deletes it before each run.
//
//   offset width content
//        0    20 detectiveName, or "None" and 16 blanks for an empty place
//       20     8 points text as stored in the register, or "       0"
//       28     4 casesSolved text, or "   0"
//       32     4 timesMurdered text, or "   0"
#pragma once

#include <array>
#include <string>
#include <vector>

#include "gamedir/top_ten.h"

namespace quill::qscore {

inline constexpr std::size_t kScoreRecordSize = 36;

/// One place of the Hall of Fame, each field exactly its width in "score.fil".
struct Place {
  std::string name = "None                ";
  std::string points = "       0";
  std::string casesSolved = "   0";
  std::string timesMurdered = "   0";
};

using Places = std::array<Place, kPlaces>;

/// The top ten of the register's records (empty places where fewer detectives qualify).
Places PlacesFromRegister(const std::vector<DetectiveRecord>& records);

/// The bytes of "score.fil" for the places.
std::string ScoreFileBytes(const Places& places);

}  // namespace quill::qscore
