// The fatal-error trap: a large "ERROR!" banner and the error's text on the local screen, one
// line appended to the error log "VANTRY.ERR", and the end of the program (the drop file is not
// written back and the caller is sent nothing more).
#pragma once

#include <string>

namespace quill {

struct Door;

/// The log line (without its line end) for an error at a location, at the given date and time.
std::string ErrorLogLine(int errorCode, int location, const std::string& date, const std::string& time);

/// Appends one line (given without its line end) to the error log VANTRY.ERR; on a replay clock
/// the line says so. Returns the error number (0 = logged).
int AppendToErrorLog(const Door& door, const std::string& line);

/// Draws `text` in 8 × 8 letters on the local screen only, every dot the first character of
/// `fillText` (a solid block when empty) in `attribute`; top-left dot at (row, column).
void ShowBanner(Door& door, const std::string& text, const std::string& fillText, int row, int column,
                int attribute);

/// Shows the error, logs it and ends the program. `detail` (optional) is shown on the line below
/// the error text, e.g. the name of the file that failed; for an error of a file or device (not
/// found, unavailable, no access, a bad name) it is logged as "Vantry: " + detail on the line
/// after the error's.
[[noreturn]] void ErrorTrap(Door& door, int location, int errorCode, const std::string& detail = "");

}  // namespace quill
