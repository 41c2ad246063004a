// The two houses as the build makes them, read from their plans in the source tree, for the
// tests of the daily program.
#pragma once

#include <fstream>
#include <sstream>
#include <string>

#include "daily/house_plan.h"

namespace quill::testing {

inline std::string SourceDataFile(const std::string& name) {
  // This file lives in tests/unit/daily/ of the source tree; the data lives in data/.
  std::string here = __FILE__;
  here = here.substr(0, here.rfind('/'));
  std::ifstream in(here + "/../../../data/" + name, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

inline HousePlan LoadPlan(int house) {
  HousePlan plan;
  ParsePlan(SourceDataFile("house" + std::to_string(house) + ".plan"), plan);
  return plan;
}

inline HouseLegend LoadLegend(int house) {
  return LegendFromPlan(LoadPlan(house));
}

}  // namespace quill::testing
