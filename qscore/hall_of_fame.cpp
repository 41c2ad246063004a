#include "qscore/hall_of_fame.h"

#include <optional>
#include <vector>

#include "gamedir/register_file.h"
#include "gamedir/top_record.h"
#include "platform/files.h"
#include "qscore/score_file.h"
#include "qscore/score_page.h"

namespace quill::qscore {

int BuildHallOfFame(const GameDirectory& directory, const ClockReading& now) {
  const std::string swapPath = directory.SwapMark();
  if (!FileExistsNoCase(swapPath)) return 0;
  if (const int result = DeleteFile(swapPath); result != 0) return result;

  // The monthly record is read under the register's lock too: the daily program changes the
  // register and the record together while it holds the lock exclusively.
  std::vector<DetectiveRecord> records;
  std::optional<TopRecord> top;
  {
    RegisterFile reg;
    if (const int result = ReadRegister(directory, reg, records); result != 0) return result;
    TopRecord record;
    const int result = ReadTopRecord(directory.MonthlyRecord(), record);
    if (result == 0) {
      top = record;
    } else if (result != error::kFileNotFound) {
      return result;
    }
  }

  const Places places = PlacesFromRegister(records);
  // The work file is deleted before every run; only the page is worth its flush.
  if (const int result =
          RewriteFile(directory.ScoreFile(), ScoreFileBytes(places), Durability::Scratch);
      result != 0)
    return result;
  return RewriteFile(directory.ScorePage(), ScorePage(places, now, top));
}

}  // namespace quill::qscore
