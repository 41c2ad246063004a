// The caller record: everything the door knows about the caller, the link, the time and the
// screen (what it knows of his terminal is kept in the door's CallerTerminal). One instance lives
// for the whole run (inside the Door); the drop-file reader fills it, every routine reads and
// writes its fields directly, and the drop-file writer puts it back.
//
// The flags are bools; each drop file's own spelling of them (-1/0, 1/0, "Y"/"N", "TRUE"/"FALSE",
// a graphics code such as "GR") is known only to that file's reader and writer (dropfiles/).
#pragma once

#include <cstdint>
#include <map>
#include <string>

namespace quill {

/// The board's drop file the caller record was read from, and is written back to; kNone for a
/// local session or a name the door does not know. Each kind's file is described by its row in
/// the table of formats (dropfiles/drop_file_formats.h).
enum class DropFileKind {
  kNone,
  kPcboardSys,
  kUsersSys,  ///< USERS.SYS with PCBOARD.SYS beside it
  kDoorSys,
  kCallinfoBbs,
  kDorinfoDef,
  kSfdoorsDat,
  kUserinfoDat,  ///< USERINFO.DAT with DOOR.SYS beside it
  kGtuserBbs,
  kTribbsSys,
  kDoor32Sys,
  kBbsDevDrp,
};

struct CallerRecord {
  // Caller identity.
  std::string userName;
  std::string firstName;
  std::string lastName;
  std::string alias;
  std::string city;
  std::string homePhone;
  std::string dataPhone;
  std::string password;  ///< only ever written back into the drop file
  std::string birthDate;
  std::int32_t securityLevel = 0;
  std::int16_t userRecord = 0;
  std::int16_t timesOn = 0;
  std::string lastCallDate;  ///< MM-DD-YY after reading; MMDDYY in a local session
  std::int32_t uploads = 0;
  std::int32_t downloads = 0;
  std::int16_t pageLength = 0;
  std::string expertMode;
  std::string protocol;
  std::string expirationDate;
  std::string comment;

  // Link and terminal.
  std::string baudText;
  std::string lockedBaudText;
  std::string comPortText;
  std::int16_t comPort = 0;
  std::int16_t nodeNumber = 0;
  bool localMode = false;
  bool localDisplay = false;
  /// The caller wants colour (the board's graphics setting for him). Whether his terminal
  /// speaks ANSI is a fact of the terminal, kept in the door's CallerTerminal.
  bool colorOn = false;
  std::string graphicsText;
  bool errorCorrected = false;
  bool useFossil = false;
  std::int16_t irqNumber = 0;

  // Time, in minutes unless stated.
  std::int16_t timeAllowed = 0;
  std::int16_t timeLeft = 0;
  std::int16_t minutesUsed = 0;
  std::string logonTime;  ///< HH:MM
  std::int16_t logonMinute = 0;
  std::int16_t doorStartMinute = 0;
  /// Second of the day the door started (-1: the start of doorStartMinute): the caller's time is
  /// counted in seconds from it.
  std::int32_t doorStartSecond = -1;
  std::int16_t clockMinute = 0;
  std::int16_t minutesInDoor = 0;
  std::int16_t timeAdjust = 0;
  std::int32_t lastActivity = 0;  ///< seconds since midnight of the last key
  std::int16_t keyboardTimeout = 0;  ///< seconds of inactivity allowed

  // Board, sysop and door.
  std::string dropFilePath;
  DropFileKind dropFileKind = DropFileKind::kNone;
  std::string bbsName;
  std::string boardName;
  std::string sysopFirstName;
  std::string sysopLastName;
  std::string sysopName;
  std::string exitFlag;
  bool printerOn = false;
  bool pageBell = false;
  bool callerAlarm = false;
  std::string programName;
  std::string programVersion;

  // Screen and input.
  std::int16_t cursorRow = 1;
  std::int16_t cursorCol = 1;
  bool legendShown = false;
  bool chatActive = false;
  std::int32_t lastKey = 0;
  std::string crLf;
  std::string escChar;
  std::string spaceChar;
  std::string backspaceChar;

  /// Lines of a text drop file that the door carries without interpreting, by line number
  /// (1-based), trimmed; the writer of the same format puts them back in their places.
  std::map<int, std::string> keptLines;
  /// The raw bytes of a binary drop-file record (PCBOARD.SYS, USERS.SYS), written back with
  /// only the door's fields replaced.
  std::string keptRecord;
  /// PCBoard kinds: the caller's 400-byte record of the board's user file as read, and that
  /// file's path (PCBOARD.DAT line 29), written back in place at the session end.
  std::string keptUserFileRecord;
  std::string userFilePath;
  /// USERS.SYS: the file as read, written back with only the door's fields replaced.
  std::string keptUsersSys;
};

}  // namespace quill
