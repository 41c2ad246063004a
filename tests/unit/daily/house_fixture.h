// The two houses as the build makes them, read from their plans in the source tree, for the
// tests of the daily program.
#pragma once

#include <fstream>
#include <sstream>
#include <string>

#include "daily/house_plan.h"

namespace quill::testing {

inline std::string SourceDataFile(const std::string& name) {
  std::ifstream in(std::string(QUILL_SOURCE_DIR) + "/data/" + name, std::ios::binary);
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
