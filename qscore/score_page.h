// "score.txt": the Hall of Fame page the game shows the caller, lines ended by CR LF.
#pragma once

#include <optional>
#include <string>

#include "gamedir/top_record.h"
#include "platform/clock.h"
#include "qscore/score_file.h"

namespace quill::qscore {

/// A place's points as the page shows them, with one decimal: a whole number gets ".0" and loses
/// two of its leading blanks ("     120" shows "   120.0"); a fraction is shown as stored.
std::string PointsShown(const std::string& points);

/// The whole page for the places, built at `now`. Without a monthly record (`top` empty) the
/// lines of last month's and the best score are left out.
std::string ScorePage(const Places& places, const ClockReading& now,
                      const std::optional<TopRecord>& top);

}  // namespace quill::qscore
