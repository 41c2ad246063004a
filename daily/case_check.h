// Checks a master case and its map against what the game relies on and against the legend of
// the house it is meant for. Every violation is named on a line of its own.
#pragma once

#include <string>
#include <vector>

#include "daily/house.h"
#include "daily/master_case.h"

namespace quill {

/// Faults of the house itself: not closed on the left, right or top, a start square that is a
/// wall, rooms missing or outside the grid.
std::vector<std::string> CheckHouse(const HouseLegend& legend);

/// Faults of a fresh case for that house (the house's own faults included). Empty when the case
/// can be played and solved.
std::vector<std::string> CheckCase(const HouseLegend& legend, const MasterCase& masterCase);

}  // namespace quill
