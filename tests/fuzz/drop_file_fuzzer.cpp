// libFuzzer target of the readers of the files a board hands the door: the bytes are read as the
// format named by QUILL_FUZZ_FORMAT (DOOR.SYS, ..., DOOR32.SYS, BBSDEV.DRP, PCBOARD.DAT, the
// board's user file, the door's configuration file), then written back by the format's writer where
// it has one. Any crash, read out of bounds, undefined behaviour or hang is a finding, and so is a
// written file that does not read back as what was written: the board reads that file after the
// door, so the file the door writes, read again and written again, must come out the same bytes.
#include <cstdint>
#include <cstdio>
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
#include "platform/text.h"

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
    if (number == 1) BlanksTrimmed(*line);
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

DropReadContext FuzzContext() {
  DropReadContext context;
  context.now = {2026, 12, 12, 23, 59, 30};
  context.unixSeconds = 1797119970;  // the same moment in UTC
  context.path = "C:\\BBS\\DORINFO4.DEF";
  context.isOpenSocket = [](int) { return false; };  // no real descriptor is ever probed
  return context;
}

CallerRecord FuzzCaller() {
  CallerRecord c;
  c.timeLeft = 17;
  return c;
}

std::string Escaped(std::string_view bytes) {
  std::string text;
  for (const char byte : bytes) {
    const auto code = static_cast<unsigned char>(byte);
    if (code >= 0x20 && code < 0x7f && byte != '\\') {
      text += byte;
    } else {
      char hex[5];
      std::snprintf(hex, sizeof hex, "\\x%02X", code);
      text += hex;
    }
  }
  return text;
}

// Two records hold the same for a format when its writer writes the same bytes for both: the
// writer's output is exactly the fields the format carries. A difference is reported and stops
// the fuzzer.
void ExpectSameWritten(const char* format, const std::string& written,
                       const std::string& writtenAgain) {
  if (written == writtenAgain) return;
  std::fprintf(stderr,
               "%s does not read back as written:\n  written:       %s\n  read, written: %s\n",
               format, Escaped(written).c_str(), Escaped(writtenAgain).c_str());
  __builtin_trap();
}

void ExpectReadBack(const char* format, const DropReadResult& result, const std::string& written) {
  if (result.error == 0) return;
  std::fprintf(stderr, "%s as written is refused (error %d, %s):\n  %s\n", format, result.error,
               result.detail.c_str(), Escaped(written).c_str());
  __builtin_trap();
}

// The caller's terminal as the door takes it from what a reader said of it.
CallerTerminal BoardTerminal(const DropReadContext& context) {
  CallerTerminal terminal;
  TakeBoardTerminal(context, terminal);
  return terminal;
}

// A text format's file as its writer writes `c`, read again (after the same DOOR.SYS for the
// formats that read it first) and written again. The written file must read.
std::string ReadBackAndWrite(const DropFileFormat& text, std::string_view boardFile,
                             const std::string& written) {
  CallerRecord again = FuzzCaller();
  DropReadContext context = FuzzContext();
  if (text.step == DropFileStep::CompanionDoorSys) ParseDoorSys(boardFile, again, context);
  ExpectReadBack(text.name, text.parse(written, again, context), written);
  return text.format(again, BoardTerminal(context));
}

// A file no board writes, whose written value reads back as another by the format's own rules:
// TRIBBS.SYS writes a locked rate of LOCAL as "0", which reads back as the connect rate, the same
// rate only when the call is local, as in every file a board writes.
bool NoBoardWrites(const DropFileFormat& text, const CallerRecord& read) {
  return text.kind == DropFileKind::kTribbsSys && read.lockedBaudText == "LOCAL" &&
         read.baudText != "LOCAL";
}

// A text format whose file was read. A line the board's file lacks leaves its field as it was, and
// the writer writes every line all the same, so only a file with all the lines the writer writes
// must come back exactly; what the writer wrote must come back exactly whatever the board's file.
void RoundTripText(const DropFileFormat& text, std::string_view boardFile, const CallerRecord& read,
                   const CallerTerminal& terminal) {
  const std::string written = text.format(read, terminal);
  const std::string writtenAgain = ReadBackAndWrite(text, boardFile, written);
  if (DropLines(boardFile).Count() >= DropLines(written).Count() && !NoBoardWrites(text, read))
    ExpectSameWritten(text.name, written, writtenAgain);
  ExpectSameWritten(text.name, writtenAgain, ReadBackAndWrite(text, boardFile, writtenAgain));
}

void Fuzz(const std::string& format, std::string_view bytes) {
  CallerRecord c = FuzzCaller();
  DropReadContext context = FuzzContext();
  const DropFileFormat* text = nullptr;
  for (const DropFileFormat& row : DropFileFormats())
    if (format == row.name && row.parse != nullptr) text = &row;
  if (text != nullptr) {
    // What the board wrote is read (after DOOR.SYS, for the formats that read it first), then
    // written back by the format's writer.
    bool read = true;
    if (text->step == DropFileStep::CompanionDoorSys)
      read = ParseDoorSys(bytes, c, context).error == 0;
    read = text->parse(bytes, c, context).error == 0 && read;
    if (text->format != nullptr) {
      const CallerTerminal terminal = BoardTerminal(context);
      text->format(c, terminal);  // whatever was read, even a refused file's fields
      if (read) RoundTripText(*text, bytes, c, terminal);
    }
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
    const bool read = ParsePcbSys(bytes, c, DropFileKind::kPcboardSys).error == 0;
    ParseUserFileRecord(bytes, c, DropFileKind::kPcboardSys);
    const std::string written = FormatPcbSys(c, std::string(bytes), DropFileKind::kPcboardSys);
    FormatUserFileRecord(c, std::string(bytes));
    ExpirationDayNumber(c.expirationDate);
    if (read) {
      CallerRecord again = FuzzCaller();
      ExpectReadBack("PCBOARD.SYS", ParsePcbSys(written, again, DropFileKind::kPcboardSys),
                     written);
      ParseUserFileRecord(bytes, again, DropFileKind::kPcboardSys);
      ExpectSameWritten("PCBOARD.SYS", written,
                        FormatPcbSys(again, written, DropFileKind::kPcboardSys));
    }
  } else if (format == "USERS.SYS") {
    const bool read = ParseUsersSys(bytes, c).error == 0;
    ParseUserFileRecord(bytes, c, DropFileKind::kUsersSys);
    const std::string written = FormatUsersSys(c, std::string(bytes), context.now);
    if (read) {
      CallerRecord again = FuzzCaller();
      ExpectReadBack("USERS.SYS", ParseUsersSys(written, again), written);
      ParseUserFileRecord(bytes, again, DropFileKind::kUsersSys);
      ExpectSameWritten("USERS.SYS", written, FormatUsersSys(again, written, context.now));
    }
  } else if (format == "PCBOARD.DAT") {
    std::string userFile;
    UserFileOfPcboardDat(bytes, userFile);
  } else if (format == "user-file") {
    // The reader takes whole 400-byte records; the fields are read of any length all the same.
    for (const DropFileKind kind : {DropFileKind::kPcboardSys, DropFileKind::kUsersSys}) {
      CallerRecord read;
      ParseUserFileRecord(bytes, read, kind);
      const std::string written = FormatUserFileRecord(read, std::string(bytes));
      ExpirationDayNumber(read.expirationDate);
      CallerRecord again;
      ParseUserFileRecord(written, again, kind);
      ExpectSameWritten("the user file's record", written, FormatUserFileRecord(again, written));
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
