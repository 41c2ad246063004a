// The error numbers every program of the game reports, and the words beside them: one
// vocabulary for the door's error trap, its log, the sysop's tools, the Hall of Fame, the daily
// maintenance, the league and the door server. The numbers are BASIC's, as the door's error log
// writes them and sysops search for them (53 a file not found); the words are what a sysop reads.
//
// An operation that can fail returns one of these numbers (0 = success). A message that reports
// one reads "<words> (error N)", made by ErrorReport and nowhere else, so a sysop reads the same
// words and the same number from every program.
#pragma once

#include <string>

namespace quill {

/// Error numbers used for operating-system failures and the game's own.
namespace error {
inline constexpr int kIllegalFunctionCall = 5;
inline constexpr int kFileNotFound = 53;
inline constexpr int kDeviceIoError = 57;
inline constexpr int kDiskFull = 61;
inline constexpr int kInputPastEnd = 62;
inline constexpr int kBadFileMode = 54;
inline constexpr int kFileAlreadyExists = 58;
inline constexpr int kBadRecordNumber = 63;
inline constexpr int kBadFileName = 64;
inline constexpr int kDeviceUnavailable = 68;
inline constexpr int kPermissionDenied = 70;
inline constexpr int kPathFileAccessError = 75;
inline constexpr int kPathNotFound = 76;
}  // namespace error

/// The words for an error number ("File not found" for 53, "Undefined error" for unknown).
std::string ErrorText(int errorCode);

/// The words and the number, as every message and log reports an error: "File not found
/// (error 53)".
std::string ErrorReport(int errorCode);

}  // namespace quill
