/*
 * Writes and reads the master case's two files, the case file and the map file, one number per CR
 * LF line in the legend's " 7 " form. Parsing takes the values in exactly the order in which
 * formatting writes them.
 */
#include "daily/master_case.h"

#include <vector>

namespace quill {
namespace {

void AddNumber(std::string& text, int value) {
  text += IntegerText(value) + " \r\n";
}

// Index 0 of both arrays is never written; the states go as suspect, object pairs.
void AddStates(std::string& text, const std::array<int, 11>& suspects,
               const std::array<int, 11>& objects) {
  for (int i = 1; i <= kSuspects; ++i) {
    AddNumber(text, suspects[i]);
    AddNumber(text, objects[i]);
  }
}

// Reads `count` whole numbers from the values of one file.
std::string ReadNumbers(const std::string& text, const std::string& fileName, size_t count,
                        std::vector<int>& numbers) {
  const std::vector<std::string> values = SplitValues(text);
  // Values beyond `count` are ignored; a bad one is named by its 1-based position and its text.
  if (values.size() < count) {
    return fileName + " holds " + std::to_string(values.size()) + " values, " +
           std::to_string(count) + " needed";
  }
  numbers.assign(count, 0);
  for (size_t i = 0; i < count; ++i) {
    if (!ParseInteger(values[i], numbers[i])) {
      return fileName + " value " + std::to_string(i + 1) + " (\"" + values[i] +
             "\") is not a whole number";
    }
  }
  return "";
}

}  // namespace

std::string FormatCaseFile(const MasterCase& c) {
  std::string text;
  for (int value : {c.victim, c.killer, c.murderRoom, c.murderWeapon}) AddNumber(text, value);
  // alibiPartner starts at index 0 (11 values), alibiRoom at 1 (12 values).
  for (int i = 0; i <= 10; ++i) AddNumber(text, c.alibiPartner[i]);
  for (int i = 1; i <= 12; ++i) AddNumber(text, c.alibiRoom[i]);
  for (int value : {c.selectedSuspect, c.foundRoom, c.foundWeapon}) AddNumber(text, value);
  AddStates(text, c.suspectState, c.objectState);
  return text;
}

std::string FormatMapFile(const MasterCase& c) {
  std::string text;
  AddStates(text, c.mapSuspectState, c.mapObjectState);
  // Cells go column by column, as in the legend.
  for (int x = 1; x <= kHouseColumns; ++x) {
    for (int y = 1; y <= kHouseRows; ++y) AddNumber(text, c.Cell(x, y));
  }
  return text;
}

std::string ParseCaseFiles(const std::string& caseText, const std::string& mapText, MasterCase& c) {
  std::vector<int> v;
  // The counts fit only when kSuspects is 10: 4 + 11 + 12 + 3 = 30 values, then 20 state values,
  // make 50; the map file's 20 are the same ten pairs.
  if (std::string fault = ReadNumbers(caseText, "case file", 50, v); !fault.empty()) return fault;
  size_t next = 0;
  for (int* field : {&c.victim, &c.killer, &c.murderRoom, &c.murderWeapon}) *field = v[next++];
  for (int i = 0; i <= 10; ++i) c.alibiPartner[i] = v[next++];
  for (int i = 1; i <= 12; ++i) c.alibiRoom[i] = v[next++];
  for (int* field : {&c.selectedSuspect, &c.foundRoom, &c.foundWeapon}) *field = v[next++];
  for (int i = 1; i <= kSuspects; ++i) {
    c.suspectState[i] = v[next++];
    c.objectState[i] = v[next++];
  }
  const size_t mapValues = 20 + kHouseColumns * kHouseRows;
  // A failure here leaves `c` filled from the case file only; `v` is reassigned for the map.
  if (std::string fault = ReadNumbers(mapText, "map file", mapValues, v); !fault.empty()) {
    return fault;
  }
  next = 0;
  for (int i = 1; i <= kSuspects; ++i) {
    c.mapSuspectState[i] = v[next++];
    c.mapObjectState[i] = v[next++];
  }
  for (int x = 1; x <= kHouseColumns; ++x) {
    for (int y = 1; y <= kHouseRows; ++y) c.Cell(x, y) = v[next++];
  }
  return "";
}

}  // namespace quill
