// The once-a-day maintenance: the first start of a day (by "Daily.fil") has the daily program
// write the day's master cases. Nodes that start together take turns on a lock, so the program
// runs once and later starts see the day done.
#pragma once

#include <string>

namespace quill {

struct Game;

/// Runs the daily program when "Daily.fil" holds another date than today, then writes today's
/// date into it; a start on a day already done leaves the file as it is and takes no lock. A
/// missing "Daily.fil" ends the program through the error trap.
void DailyMaintenance(Game& game);

/// The date text on the first line of "Daily.fil" contents, blanks around it removed.
std::string LastStartDate(const std::string& dailyFileContents);

}  // namespace quill
