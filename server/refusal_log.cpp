// What the log says of refused openings (see refusal_log.h).
#include "server/refusal_log.h"

#include <algorithm>

namespace quill {
namespace {

// Addresses beyond the table's room are counted together under this key, which no address has.
const std::string kOtherAddresses = "*";

}  // namespace

std::optional<std::string> RefusalLog::Refused(const std::string& key, const std::string& address,
                                               const std::string& line, Millis now) {
  const std::string& counted =
      minutes_.contains(key) || minutes_.size() < kMostRefusedAddresses ? key : kOtherAddresses;
  Minute& minute = minutes_[counted];
  // A new minute begins at the first refusal after the last one is over; one with refusals
  // not yet told goes on until its summary is taken.
  if (minute.count == 0 ||
      (now - minute.start >= kRefusalMinuteMillis && minute.count <= kRefusalsToldPerMinute)) {
    minute = Minute{};
    minute.start = now;
  }
  ++minute.count;
  minute.address = counted == kOtherAddresses ? "other addresses" : address;
  const std::string told = "refused " + address + ": " + line;
  if (minute.count <= kRefusalsToldPerMinute) return told;
  minute.lastLine = line;
  return std::nullopt;
}

std::vector<std::string> RefusalLog::Summaries(Millis now) {
  std::vector<std::pair<Millis, std::string>> due;
  for (auto it = minutes_.begin(); it != minutes_.end();) {
    const Minute& minute = it->second;
    if (now - minute.start < kRefusalMinuteMillis) {
      ++it;
      continue;
    }
    if (minute.count > kRefusalsToldPerMinute) {
      const std::size_t untold = minute.count - kRefusalsToldPerMinute;
      due.emplace_back(minute.start, "refused " + minute.address + " " + std::to_string(untold) +
                                         (untold == 1 ? " more time" : " more times") +
                                         " in the same minute, the last: " + minute.lastLine);
    }
    it = minutes_.erase(it);
  }
  std::sort(due.begin(), due.end());
  std::vector<std::string> lines;
  for (auto& [start, line] : due) lines.push_back(std::move(line));
  return lines;
}

}  // namespace quill
