// The sysop's terminal in memory: keys the test presses arrive as PC key codes (at once or at a
// later time of the fake clock), and every picture the door presents is kept as screen text.
#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "platform/local_terminal.h"

namespace quill {

class FakeTerminal final : public LocalTerminal {
 public:
  explicit FakeTerminal(const Clock& clock) : clock_(clock) {}

  /// The sysop presses the key with PC key code `code`, `afterMillis` from now.
  void Press(int code, std::int64_t afterMillis = 0) {
    keys_.push_back({clock_.MonotonicMillis() + afterMillis, code});
  }
  /// Presses each character of `text` as a plain key.
  void Type(const std::string& text, std::int64_t afterMillis = 0) {
    for (unsigned char ch : text) Press(ch, afterMillis);
  }

  void Present(const ConsoleModel& model) override {
    if (model.Revision() == lastRevision_) return;
    lastRevision_ = model.Revision();
    std::string screen;
    for (int row = 1; row <= kScreenRows; ++row) screen += model.RowText(row) + "\n";
    if (pictures.empty() || pictures.back() != screen) pictures.push_back(screen);
  }
  int PollKey() override {
    if (keys_.empty() || keys_.front().at > clock_.MonotonicMillis()) return 0;
    const int code = keys_.front().code;
    keys_.pop_front();
    return code;
  }
  int Descriptor() const override { return -1; }
  void Suspend() override { ++suspends; }
  void Resume() override { ++resumes; }

  /// True when some presented picture held `text`.
  bool EverShowed(const std::string& text) const {
    for (const std::string& screen : pictures)
      if (screen.find(text) != std::string::npos) return true;
    return false;
  }
  size_t KeysLeft() const { return keys_.size(); }

  std::vector<std::string> pictures;  ///< each different screen presented, rows joined by "\n"
  int suspends = 0;
  int resumes = 0;

 private:
  struct Key {
    std::int64_t at;
    int code;
  };
  const Clock& clock_;
  std::deque<Key> keys_;
  std::uint64_t lastRevision_ = ~std::uint64_t{0};
};

}  // namespace quill
