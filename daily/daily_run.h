// The daily maintenance: the day's master cases for the house of the day, written where the game
// finds them, and the check of a written case. The program's main only reads its command line.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "gamedir/game_directory.h"
#include "platform/clock.h"

namespace quill {

/// The house of a day: 1 on even days of the month, 2 on odd days.
int HouseNumberOfDay(const ClockReading& day);

/// "caseN.mas" / "cordN.mas" take the last digit of the case number, as the game names them.
std::string MasterCaseName(int caseNumber);
std::string MasterMapName(int caseNumber);

/// Reads the number of cases a day from "caselim.fil" in `directory`. Returns 0 or an error
/// number (53 missing, 5 not a number from 1 to 99); `message` says what went wrong.
int ReadCaseLimit(const GameDirectory& directory, int& casesPerDay, std::string& message);

/// Writes "caseN.mas" and "cordN.mas" for N = 1..casesPerDay (at most 10 files of each kind, the
/// game's names having one digit) for house `houseNumber`, each file replaced whole. Returns 0 or
/// an error number; `message` says what went wrong.
int WriteDayOfCases(const GameDirectory& directory, int houseNumber, int casesPerDay,
                    std::uint64_t seed, std::string& message);

/// Checks master case `caseNumber` in `directory` against house `houseNumber`'s legend. Returns
/// the violations (empty when the case is sound); a file that cannot be read is one violation.
std::vector<std::string> CheckMasterCase(const GameDirectory& directory, int houseNumber,
                                         int caseNumber);

}  // namespace quill
