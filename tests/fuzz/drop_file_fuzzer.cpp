// libFuzzer target of the readers of the files a board hands the door: the bytes are read as the
// format named by QUILL_FUZZ_FORMAT (DOOR.SYS, ..., DOOR32.SYS, BBSDEV.DRP, PCBOARD.DAT, the
// board's user file, the door's configuration file), then written back by the format's writer where
// it has one. Any crash, read out of bounds, undefined behaviour or hang is a finding.
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "doorkit/configuration_file.h"
#include "doorkit/dropfiles/bbsdev_drp.h"
#include "doorkit/dropfiles/door_sys.h"
#include "doorkit/dropfiles/drop_file_formats.h"
#include "doorkit/dropfiles/gtuser_bbs.h"
#include "doorkit/dropfiles/pcboard_sys.h"
#include "doorkit/dropfiles/pcboard_user_record.h"
#include "doorkit/dropfiles/text_lines.h"
#include "doorkit/dropfiles/users_sys.h"
#include "doorkit/process_end.h"
#include "game/cases_per_day.h"
#include "game/game_state.h"
#include "platform/number_text.h"

namespace quill {
namespace {

// The configuration file as start-up and the game read it: the drop file's path, the board's and
// the sysop's names, then GT Power's port and node or the game's lines (numbers, read as such; the
// cases per day as the game judges it).
void FuzzConfiguration(std::string_view bytes) {
  ConfigurationFile file;
  file.OpenText(std::string(bytes));
  int number = 0;
  while (const std::optional<std::string> line = file.NextLine()) {
    ++number;
    if (number == 1) TrimBlanks(*line);
    if (number >= 5) {
      GtUserConfigurationNumber(*line);
      NumberValue(*line);
      // A day holds 1 to 8 cases; a refused line leaves the default it was given alone.
      int cases = -1;
      const int error = ParseCasesPerDay(*line, cases);
      if (error == 0 ? cases < 1 || cases > kLastCaseOfDay : cases != -1) std::abort();
    }
  }
  file.Close();
}

void Fuzz(const std::string& format, std::string_view bytes) {
  CallerRecord c;
  DropReadContext context;
  context.now = {2026, 12, 12, 23, 59, 30};
  context.unixSeconds = 1797119970;  // the same moment in UTC
  context.path = "C:\\BBS\\DORINFO4.DEF";
  context.isOpenSocket = [](int) { return false; };  // no real descriptor is ever probed
  c.timeLeft = 17;
  const DropFileFormat* text = nullptr;
  for (const DropFileFormat& row : DropFileFormats())
    if (format == row.name && row.parse != nullptr) text = &row;
  if (text != nullptr) {
    // What the board wrote is read (after DOOR.SYS, for the formats that read it first), then
    // written back by the format's writer.
    if (text->step == DropFileStep::CompanionDoorSys) ParseDoorSys(bytes, c, context);
    text->parse(bytes, c, context);
    if (text->format != nullptr) text->format(c);
    if (text->kind == DropFileKind::kBbsDevDrp) {
      // Whatever the file, a size it hands on is one the format allows.
      CallerRecord beside;
      DropReadContext terminal = context;
      if (ParseBbsDevTerminal(bytes, beside, terminal).error == 0 &&
          (terminal.boardColumns < 1 || terminal.boardColumns > 65535 || terminal.boardRows < 1 ||
           terminal.boardRows > 65535))
        std::abort();
    }
  } else if (format == "PCBOARD.SYS") {
    ParsePcbSys(bytes, c, DropFileKind::kPcboardSys);
    ParseUserFileRecord(bytes, c, DropFileKind::kPcboardSys);
    FormatPcbSys(c, std::string(bytes), DropFileKind::kPcboardSys);
    FormatUserFileRecord(c, std::string(bytes));
    ExpirationDayNumber(c.expirationDate);
  } else if (format == "USERS.SYS") {
    ParseUsersSys(bytes, c);
    ParseUserFileRecord(bytes, c, DropFileKind::kUsersSys);
    FormatUsersSys(c, std::string(bytes), context.now);
  } else if (format == "PCBOARD.DAT") {
    std::string userFile;
    UserFileOfPcboardDat(bytes, userFile);
  } else if (format == "user-file") {
    // The reader takes whole 400-byte records; the fields are read of any length all the same.
    for (const DropFileKind kind : {DropFileKind::kPcboardSys, DropFileKind::kUsersSys}) {
      CallerRecord read;
      ParseUserFileRecord(bytes, read, kind);
      FormatUserFileRecord(read, std::string(bytes));
      ExpirationDayNumber(read.expirationDate);
    }
  } else if (format == "CONFIGURATION") {
    FuzzConfiguration(bytes);
  } else {
    std::abort();  // an unknown format name is a mistake in the test's set-up
  }
}

}  // namespace
}  // namespace quill

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const std::string format = [] {
    const char* name = std::getenv("QUILL_FUZZ_FORMAT");
    return std::string(name != nullptr ? name : "DOOR.SYS");
  }();
  try {
    quill::Fuzz(format, std::string_view(reinterpret_cast<const char*>(data), size));
  } catch (const quill::ProcessEnd&) {
    // A fatal error ends the program in the door; here it only ends this input.
  }
  return 0;
}
