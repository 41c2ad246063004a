#include "qscore/hall_of_fame.h"

#include <optional>
#include <vector>

#include "platform/files.h"
#include "platform/locked_file.h"
#include "qscore/detective_register.h"
#include "qscore/score_file.h"
#include "qscore/score_page.h"
#include "qscore/top_record.h"

namespace quill::qscore {

int BuildHallOfFame(const std::string& directory, const ClockReading& now) {
  const std::string swapPath = PathIn(directory, "swap.$");
  if (!FileExistsNoCase(swapPath)) return 0;
  if (const int result = DeleteFile(swapPath); result != 0) return result;

  // The monthly record is read under the register's lock too: the daily program changes the
  // register and the record together while it holds the lock exclusively.
  std::vector<DetectiveRecord> records;
  std::optional<TopRecord> top;
  {
    LockedFile reg;
    int result = reg.Open(PathIn(directory, "user.qlr"), LockMode::Shared, false);
    if (result == 0) {
      result = ReadRegisterRecords(reg, records);
      if (result != 0) return result;
    } else if (result != error::kFileNotFound) {
      return result;
    }
    TopRecord record;
    result = ReadTopRecord(PathIn(directory, "top.qlr"), record);
    if (result == 0) {
      top = record;
    } else if (result != error::kFileNotFound) {
      return result;
    }
  }

  const Places places = PlacesFromRegister(records);
  // The work file is deleted before every run; only the page is worth its flush.
  if (const int result =
          RewriteFile(PathIn(directory, "score.fil"), ScoreFileBytes(places), Durability::Scratch);
      result != 0)
    return result;
  return RewriteFile(PathIn(directory, "score.txt"), ScorePage(places, now, top));
}

}  // namespace quill::qscore
