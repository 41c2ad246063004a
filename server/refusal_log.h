// What the log says of refused openings. A caller refused now and then has each refusal logged
// with its reason, as it happens; an address refused over and over (a PIN guessed, a token
// replayed, a garbled opening sent in a loop) has its first few refusals of each minute logged
// and the rest told in one line when that minute is over, so a flood cannot fill the disk.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "server/call_timer.h"

namespace quill {

inline constexpr std::size_t kRefusalsToldPerMinute = 20;  ///< from one address, in full
inline constexpr Millis kRefusalMinuteMillis = 60000;
inline constexpr std::size_t kMostRefusedAddresses = 1024;  ///< kept apart; the rest share one

class RefusalLog {
 public:
  /// A refusal of `address` (counted as `key`: an IPv6 /64 is one) for the reason `line`. Gives
  /// the log's line for it, or nothing when the address has had its lines this minute.
  std::optional<std::string> Refused(const std::string& key, const std::string& address,
                                     const std::string& line, Millis now);
  /// The summary of each address whose minute is over with refusals not yet told, oldest
  /// first; addresses whose minute is over are forgotten.
  std::vector<std::string> Summaries(Millis now);

 private:
  struct Minute {
    Millis start = 0;
    std::size_t count = 0;  ///< refusals in this minute, told or not
    std::string address;    ///< the last refused, as the log shows it
    std::string lastLine;   ///< the last reason not told
  };
  std::unordered_map<std::string, Minute> minutes_;
};

}  // namespace quill
