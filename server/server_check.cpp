// The door server's set-up check (see server_check.h).
#include "server/server_check.h"

#include <sstream>

#include "gamedir/game_directory.h"
#include "platform/access_check.h"
#include "platform/directories.h"
#include "platform/files.h"
#include "platform/process.h"
#include "platform/text.h"

namespace quill {
namespace {

std::string Where(const std::string& source, int line) {
  return source + (line > 0 ? " line " + std::to_string(line) : "") + ": ";
}

// "MOOR.guests" gives ".", "/MOOR.guests" gives "/", and "/var/lib/q/MOOR.guests" gives
// "/var/lib/q".
std::string FolderOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

// Whether `path` lies in `folder` (or is it).
bool Inside(const std::string& path, std::string folder) {
  while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  // Trailing slashes are stripped except from "/". The byte after the prefix must be '/', so
  // "/var/games2" is not inside "/var/games"; "/" holds every longer path.
  return path == folder ||
         (path.size() > folder.size() && path.compare(0, folder.size(), folder) == 0 &&
          (folder == "/" || path[folder.size()] == '/'));
}

bool InsideAny(const std::string& path, const std::vector<std::string>& folders) {
  for (const std::string& folder : folders) {
    if (Inside(path, folder)) return true;
  }
  return false;
}

std::string Who() {
  const std::string user = CurrentUserName();
  return user.empty() ? "this user" : user;
}

// Appends the board's findings to the two lists. The game-directory checks are chained, so only
// the first of missing, lacking a register and unwritable is reported; the guest-book checks run
// only when guests is set.
void CheckBoard(const BoardEntry& board, const SetUpCheck& check, std::vector<SetUpFinding>& faults,
                std::vector<SetUpFinding>& warnings) {
  // A board from the main configuration has an empty source, so the configuration's path stands
  // in.
  const std::string source = board.source.empty() ? check.configPath : board.source;
  const std::string game = board.gameDirectory;
  const std::string where = Where(source, board.gameLine) + "board " + board.tag + ": ";
  // With no "name =" line the name is the tag; this is only a warning, as the first field (true)
  // marks.
  if (board.nameLine == 0) {
    warnings.push_back({true, Where(source, board.line) + "board " + board.tag +
                                  ": no name, so the door calls the board " + board.tag + " (\"" +
                                  board.tag +
                                  " reloads\" at the end of a visit): add "
                                  "name = the board's own name"});
  }
  GameDirectory directory;
  if (!IsDirectory(game)) {
    faults.push_back({false, where + "the game directory " + game +
                                 " does not exist (make it with \"qsetup " + game + "\")"});
  } else if (GameDirectory::Open(game, directory) != 0 || !FileExistsNoCase(directory.Register())) {
    // Reached when Open returns nonzero, or when no register file is found without regard to case.
    faults.push_back({false, where + "the game directory " + game +
                                 " was not made by qsetup: it has no register (" + kRegisterFile +
                                 "; \"qsetup " + game + "\" completes it)"});
  } else if (!CanWrite(game) || !CanWrite(ResolvePath(directory.Register()))) {
    faults.push_back({false, where + "the game directory " + game + " cannot be written by " +
                                 Who() + ", who runs the doors (give it to that user: chown -R)"});
  }
  // An empty unitWritable list skips this warning, since there are no folders to compare with.
  if (!check.unitWritable.empty() && !InsideAny(game, check.unitWritable)) {
    warnings.push_back({true, where + "the game directory " + game +
                                  " lies outside the folders the service may write; add it with "
                                  "\"systemctl edit qserver\" (ReadWritePaths=" +
                                  game + ")"});
  }
  if (board.guestBook.empty()) return;
  const std::string bookWhere = Where(source, board.guestsLine) + "board " + board.tag + ": ";
  // The folder is checked first because the book itself may not exist yet; a book that does exist
  // must also be readable and writable.
  const std::string folder = FolderOf(board.guestBook);
  if (!IsDirectory(folder)) {
    faults.push_back({false, bookWhere + "the guest book's folder " + folder + " does not exist"});
  } else if (!CanWrite(folder)) {
    faults.push_back({false, bookWhere + "the guest book's folder " + folder +
                                 " cannot be written by " + Who()});
  } else if (FileExistsNoCase(board.guestBook) &&
             (!CanRead(board.guestBook) || !CanWrite(board.guestBook))) {
    faults.push_back({false, bookWhere + "the guest book " + board.guestBook +
                                 " cannot be read and written by " + Who()});
  }
  // The book's folder, not the book, is compared with the unit's folders, matching the folder
  // checks above.
  if (!check.unitWritable.empty() && !InsideAny(folder, check.unitWritable)) {
    warnings.push_back({true, bookWhere + "the guest book " + board.guestBook +
                                  " lies outside the folders the service may write; add "
                                  "its folder with \"systemctl edit qserver\""});
  }
}

}  // namespace

// Runs the door and key checks, then each board in configuration order, then the listen checks;
// warnings are gathered apart and appended at the end, so every fault comes before every warning.
std::vector<SetUpFinding> CheckServerSetUp(const ServerConfig& config, const SetUpCheck& check) {
  std::vector<SetUpFinding> faults;
  std::vector<SetUpFinding> warnings;
  if (!IsExecutable(check.doorProgram)) {
    faults.push_back({false, Where(check.configPath, config.doorLine) + "the door " +
                                 check.doorProgram + " is not a program " + Who() + " can run"});
  }
  // Skipped unless a board takes the connector and a key file is named.
  if (check.keyNeeded && !config.keyFile.empty() && !CanRead(config.keyFile)) {
    faults.push_back({false, Where(check.configPath, config.keyLine) + "the server's key " +
                                 config.keyFile + " cannot be read by " + Who()});
  }
  for (const BoardEntry& board : config.boards) CheckBoard(board, check, faults, warnings);
  if (check.checkListen) {
    for (size_t i = 0; i < config.listen.size(); ++i) {
      const ListenAddress& address = config.listen[i];
      if (!AddressInUse(address.host, address.port)) continue;
      const int line = i < config.listenLines.size() ? config.listenLines[i] : 0;
      warnings.push_back({true, Where(check.configPath, line) + "listen " + address.host + ":" +
                                    std::to_string(address.port) +
                                    " is held by another program (qserver.socket holds it while "
                                    "it waits for the server's first caller)"});
    }
  }
  faults.insert(faults.end(), warnings.begin(), warnings.end());
  return faults;
}

// Reads the unit first and then each drop-in in the given order, so an empty assignment in a later
// text clears folders taken from earlier ones.
std::vector<std::string> UnitWritableFolders(const std::string& unitText,
                                             const std::vector<std::string>& dropInTexts) {
  std::vector<std::string> folders;
  std::vector<const std::string*> texts = {&unitText};
  for (const std::string& text : dropInTexts) texts.push_back(&text);
  for (const std::string* text : texts) {
    std::istringstream lines(*text);
    std::string raw;
    while (std::getline(lines, raw)) {
      const std::string line(LineTrimmed(raw));
      const size_t equals = line.find('=');
      if (equals == std::string::npos) continue;
      const std::string name(Trimmed(line.substr(0, equals)));
      if (name != "ReadWritePaths" && name != "StateDirectory") continue;
      std::istringstream words{std::string(Trimmed(line.substr(equals + 1)))};
      std::string word;
      // An empty assignment clears the list, as systemd reads it.
      if (words.peek() == std::char_traits<char>::eof()) folders.clear();
      while (words >> word) {
        // "-" (ignore if missing) and "+" prefixes say how systemd treats a missing folder.
        while (!word.empty() && (word[0] == '-' || word[0] == '+')) word.erase(0, 1);
        // StateDirectory names are relative to /var/lib: "quillmoor" becomes "/var/lib/quillmoor".
        if (name == "StateDirectory") word = "/var/lib/" + word;
        // Words that are not absolute paths once their prefixes are removed are dropped.
        if (!word.empty() && word[0] == '/') folders.push_back(word);
      }
    }
  }
  return folders;
}

}  // namespace quill
