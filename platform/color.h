// The sixteen PC text colours by name. A colour keeps the number the screen routines compute
// with: 0-15, 16-31 for the same colour blinking, the dark form of a bright colour 8 below it.
#pragma once

namespace quill {

struct Color {
  constexpr explicit Color(int pcNumber) : number(pcNumber) {}

  /// The same colour blinking (16-31), as the error trap shows its banner.
  constexpr Color Blinking() const { return Color(number | 16); }
  /// The dark form of a bright colour (LightRed -> Red).
  constexpr Color Dark() const { return Color(number - 8); }
  /// A background as a clear screen can show it: reduced into 0..7.
  /// (8-31 lose their brightness and blink, 32 and above become black).
  constexpr Color ClearScreenBack() const {
    if (number >= 32) return Color(0);
    return number >= 8 ? Color(number % 8) : *this;
  }

  constexpr bool operator==(const Color&) const = default;

  int number;
};

inline constexpr Color Black{0};
inline constexpr Color Blue{1};
inline constexpr Color Green{2};
inline constexpr Color Cyan{3};
inline constexpr Color Red{4};
inline constexpr Color Magenta{5};
inline constexpr Color Brown{6};
inline constexpr Color LightGray{7};
inline constexpr Color DarkGray{8};
inline constexpr Color LightBlue{9};
inline constexpr Color LightGreen{10};
inline constexpr Color LightCyan{11};
inline constexpr Color LightRed{12};
inline constexpr Color LightMagenta{13};
inline constexpr Color Yellow{14};
inline constexpr Color White{15};

}  // namespace quill
