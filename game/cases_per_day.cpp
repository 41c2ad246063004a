#include "game/cases_per_day.h"

#include "game/game_state.h"
#include "platform/files.h"
#include "platform/number_text.h"

namespace quill {

int ParseCasesPerDay(std::string_view line, int& cases) {
  // Judged as a double before it becomes an int: a day that has no case, or more than the case
  // files can be named for, is the sysop's mistake to hear about (and 2147483648 is no int).
  const double value = NumberValue(line);
  if (!(value >= 1 && value < kLastCaseOfDay + 1)) return error::kIllegalFunctionCall;
  cases = static_cast<int>(value);
  return 0;
}

}  // namespace quill
