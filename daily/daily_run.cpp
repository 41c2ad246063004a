/*
 * Writes and reads back the daily master cases for one of two houses. WriteDayOfCases loads the
 * house legend and checks it, then draws every case from one generator seeded once and replaces a
 * case file and a map file for each case. CheckMasterCase reads one pair of files back and runs
 * the full case check against the same legend. Failures come back as an error code with a message
 * naming the file or, when checking, as a list of faults.
 */
#include "daily/daily_run.h"

#include "daily/case_check.h"
#include "daily/case_generator.h"
#include "daily/house.h"
#include "daily/master_case.h"
#include "platform/errors.h"
#include "platform/files.h"

namespace quill {
namespace {

std::string LegendName(int houseNumber) {
  return "murder" + std::to_string(houseNumber) + ".leg";
}

// Read errors pass through with their own code. A parse fault is reported as error::kInputPastEnd.
// Either way the message starts with the legend's file name.
int LoadLegend(const GameDirectory& directory, int houseNumber, HouseLegend& legend,
               std::string& message) {
  const std::string name = LegendName(houseNumber);
  std::string text;
  if (const int error = ReadWholeFile(directory.File(name), text); error != 0) {
    message = name + " cannot be read: " + ErrorReport(error);
    return error;
  }
  if (std::string fault = ParseLegend(text, legend); !fault.empty()) {
    message = name + ": " + fault;
    return error::kInputPastEnd;
  }
  return 0;
}

}  // namespace

// An even day gives house 1 and an odd day house 2; day 14 gives 1, day 15 gives 2.
int HouseNumberOfDay(const ClockReading& day) {
  return day.day % 2 == 0 ? 1 : 2;
}

// Only the last digit names the file, so case 10 writes case0.mas and case 11 would share
// case1.mas.
std::string MasterCaseName(int caseNumber) {
  return "case" + std::to_string(caseNumber % 10) + ".mas";
}

std::string MasterMapName(int caseNumber) {
  return "cord" + std::to_string(caseNumber % 10) + ".mas";
}

// Only the file's first value counts. On any failure casesPerDay is left as it was.
int ReadCaseLimit(const GameDirectory& directory, int& casesPerDay, std::string& message) {
  std::string text;
  if (const int error = ReadWholeFile(directory.CaseLimit(), text); error != 0) {
    message = "caselim.fil cannot be read: " + ErrorReport(error);
    return error;
  }
  const std::vector<std::string> values = SplitValues(text);
  int count = 0;
  if (values.empty() || !ParseInteger(values[0], count) || count < 1 || count > 99) {
    message = "caselim.fil does not hold a number of cases from 1 to 99";
    return error::kIllegalFunctionCall;
  }
  casesPerDay = count;
  return 0;
}

int WriteDayOfCases(const GameDirectory& directory, int houseNumber, int casesPerDay,
                    std::uint64_t seed, std::string& message) {
  HouseLegend legend;
  if (const int error = LoadLegend(directory, houseNumber, legend, message); error != 0) {
    return error;
  }
  // Only the first house fault is reported, prefixed with the legend's name.
  if (const std::vector<std::string> faults = CheckHouse(legend); !faults.empty()) {
    message = LegendName(houseNumber) + ": " + faults.front();
    return error::kIllegalFunctionCall;
  }
  // One generator serves the whole day, so case 2 continues from the draws of case 1. The same
  // seed gives back the same set of cases, in the same order.
  CaseRandom random(seed);
  // Case numbers past 10 would reuse the one-digit names; the game plays at most 8 a day anyway.
  const int count = casesPerDay > 10 ? 10 : casesPerDay;
  // A failure stops the loop, and the files of earlier cases stay written.
  for (int n = 1; n <= count; ++n) {
    MasterCase masterCase;
    if (std::string fault = GenerateCase(legend, random, masterCase); !fault.empty()) {
      message = LegendName(houseNumber) + ": " + fault;
      return error::kIllegalFunctionCall;
    }
    // Each file is replaced whole, so a node copying the masters never reads half a file.
    for (const auto& [name, text] : {std::pair{MasterCaseName(n), FormatCaseFile(masterCase)},
                                     std::pair{MasterMapName(n), FormatMapFile(masterCase)}}) {
      if (const int error = RewriteFile(directory.File(name), text); error != 0) {
        message = name + " cannot be written: " + ErrorReport(error);
        return error;
      }
    }
  }
  return 0;
}

// A failure to load, read or parse gives a one-line list. Otherwise the case faults are returned,
// and an empty list means the case passed.
std::vector<std::string> CheckMasterCase(const GameDirectory& directory, int houseNumber,
                                         int caseNumber) {
  HouseLegend legend;
  std::string message;
  if (LoadLegend(directory, houseNumber, legend, message) != 0) return {message};
  std::string caseText;
  std::string mapText;
  const std::string caseName = MasterCaseName(caseNumber);
  const std::string mapName = MasterMapName(caseNumber);
  if (const int error = ReadWholeFile(directory.File(caseName), caseText); error != 0) {
    return {caseName + " cannot be read: " + ErrorReport(error)};
  }
  if (const int error = ReadWholeFile(directory.File(mapName), mapText); error != 0) {
    return {mapName + " cannot be read: " + ErrorReport(error)};
  }
  MasterCase masterCase;
  if (std::string fault = ParseCaseFiles(caseText, mapText, masterCase); !fault.empty()) {
    return {fault};
  }
  return CheckCase(legend, masterCase);
}

}  // namespace quill
