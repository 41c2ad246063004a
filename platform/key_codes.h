// PC key codes: a plain key gives its character code, an extended key (function keys, arrows,
// Alt combinations) its scan code × 256, as the PC keyboard reported them.
#pragma once

namespace quill::keys {

inline constexpr int kBackspace = 8;
inline constexpr int kEnter = 13;
inline constexpr int kEscape = 27;
inline constexpr int kHome = 18176;   // scan 0x47
inline constexpr int kUp = 18432;     // scan 0x48
inline constexpr int kLeft = 19200;   // scan 0x4B
inline constexpr int kRight = 19712;  // scan 0x4D
inline constexpr int kDown = 20480;   // scan 0x50
inline constexpr int kPageUp = 18688;    // scan 0x49
inline constexpr int kEnd = 20224;       // scan 0x4F
inline constexpr int kPageDown = 20736;  // scan 0x51
inline constexpr int kInsert = 20992;    // scan 0x52
inline constexpr int kDelete = 21248;    // scan 0x53
inline constexpr int kF1 = 15104;     // scan 0x3B
inline constexpr int kF2 = 15360;
inline constexpr int kF3 = 15616;
inline constexpr int kF4 = 15872;
inline constexpr int kF5 = 16128;
inline constexpr int kF6 = 16384;
inline constexpr int kF7 = 16640;
inline constexpr int kF8 = 16896;
inline constexpr int kF9 = 17152;
inline constexpr int kF10 = 17408;
inline constexpr int kAltX = 11520;  // scan 0x2D
inline constexpr int kAltN = 12544;  // scan 0x31

/// True for a code that stands for an extended key (character 0 plus a scan code).
constexpr bool IsExtended(int code) { return code >= 256; }

}  // namespace quill::keys
