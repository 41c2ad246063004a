// The monthly record "top.qlr", kept by the daily program. Line 1 holds the date of the last
// monthly reset; a daily run whose month (and year) differs from it is the first run of a new
// month: it records the detective the Hall of Fame ranks first as last month's leader, raises
// the best score to date when the leader beats it, and sets every monthCases back to 0.
#include "daily/month_end.h"

#include <cctype>
#include <string>
#include <vector>

#include "gamedir/detective_record.h"
#include "gamedir/register_file.h"
#include "gamedir/top_record.h"
#include "gamedir/top_ten.h"
#include "platform/files.h"
#include "platform/number_text.h"
#include "platform/text.h"

namespace {

using quill::TopRecord;

int TwoDigits(const std::string& text, std::size_t at) {
  const auto digit = [&text](std::size_t i) {
    return std::isdigit(static_cast<unsigned char>(text[i])) ? text[i] - '0' : -1;
  };
  if (digit(at) < 0 || digit(at + 1) < 0) return -1;
  return digit(at) * 10 + digit(at + 1);
}

// True when the reset date "MM-DD-YYYY" lies in today's month. A line that holds no such date
// (a placeholder of a new installation) belongs to no month, so the next run resets.
bool SameMonth(const std::string& resetDate, const quill::ClockReading& today) {
  if (resetDate.size() != 10) return false;
  const int month = TwoDigits(resetDate, 0);
  const int century = TwoDigits(resetDate, 6);
  const int year = TwoDigits(resetDate, 8);
  if (month < 0 || century < 0 || year < 0) return false;
  return month == today.month && century * 100 + year == today.year;
}

// Sets monthCases of every record to 0, writing back only the records that change.
int ResetMonthCases(quill::RegisterFile& reg, std::vector<quill::DetectiveRecord>& records) {
  const std::string zero = quill::NumberField(0, 4);
  for (std::size_t n = 0; n < records.size(); ++n) {
    quill::DetectiveRecord& record = records[n];
    if (record.monthCases == zero) continue;
    record.monthCases = zero;
    const int result = reg.Write(static_cast<int>(n) + 1, record, quill::Flush::Now);
    if (result != 0) return result;
  }
  return 0;
}

}  // namespace

int UpdateMonthlyTop(const quill::GameDirectory& gameDirectory, const quill::ClockReading& today) {
  const std::string topPath = gameDirectory.MonthlyRecord();

  // The exclusive lock on the register is held until the record is written, so two daily runs
  // never both take the month as new, and the Hall of Fame (reading under the shared lock) sees
  // the register and the record of the same moment.
  quill::RegisterFile reg;
  int result = reg.Open(gameDirectory, quill::LockMode::Exclusive);
  const bool haveRegister = result == 0;
  if (result != 0 && result != quill::error::kFileNotFound) return result;

  TopRecord top;
  result = quill::ReadTopRecord(topPath, top);
  if (result == quill::error::kFileNotFound) {
    // Nothing says which month the register's counts belong to; a fresh record starts the
    // reckoning today rather than wiping a month's counts on a guess.
    return quill::RewriteFile(
        topPath, quill::TopRecordText({quill::DateText(today), "None", "0", "None", "0"}));
  }
  if (result != 0) return result;
  if (SameMonth(top.resetDate, today)) return 0;

  std::vector<quill::DetectiveRecord> records;
  if (haveRegister) {
    result = reg.ReadDetectives(records);
    if (result != 0) return result;
  }
  const int leader = quill::ChooseTopTen(records)[0];
  std::string leaderName = "None";
  std::string leaderPoints = "0";
  if (leader >= 0) {
    const quill::DetectiveRecord& record = records[static_cast<std::size_t>(leader)];
    leaderName = quill::Trimmed(record.detectiveName);
    leaderPoints = quill::Trimmed(record.points);
  }

  // The counts go first: should the run stop before the record is written, the next run finds
  // the month still new and repeats both steps with the same result.
  if (haveRegister) {
    result = ResetMonthCases(reg, records);
    if (result != 0) return result;
  }
  top.resetDate = quill::DateText(today);
  top.lastMonthName = leaderName;
  top.lastMonthPoints = leaderPoints;
  if (leader >= 0 && quill::NumberValue(leaderPoints) > quill::NumberValue(top.bestPoints)) {
    top.bestName = leaderName;
    top.bestPoints = leaderPoints;
  }
  return quill::RewriteFile(topPath, quill::TopRecordText(top));
}
