/*
 * Writes the files a board's sysop needs to run the door from one kind of board, or to set the
 * game directory up as one board's section at the door server. BoardEntryFiles checks the paths
 * that end up in command lines, then looks up setting.board in kBoards and calls that board's
 * writer. Each writer appends NewFile entries to `files` and returns an empty string on success,
 * or a message when the board cannot carry the command. The writers share Configuration, which
 * gives the door's configuration text, and Wrapper, which gives a shell script that enters the
 * game directory, sets DOOR_LINK and execs the door.
 */
#include "setup/board_entries.h"

#include <algorithm>

namespace quill {
namespace {

// Synchronet keeps at most 100 characters of a program's command line since 3.20 (2023), 63
// before; WWIV 79 of a chain's.
constexpr size_t kSynchronetCommandLimit = 100;
// SynchronetEntry picks this limit when OlderThan reports the board's version below 3.20;
// otherwise it uses the 100-character one.
constexpr size_t kOldSynchronetCommandLimit = 63;
constexpr size_t kWwivCommandLimit = 79;

// Whether a board's version ("3.19", "3.20a") is older than major.minor; an unknown version is
// taken for a current board.
bool OlderThan(const std::string& version, int major, int minor) {
  // Only major and minor are read. "3.20a" stops at 'a' with {3, 20}, so it is not older than
  // 3.20, while "3.19" gives {3, 19} and is. "3.1.2" stops at the second dot with {3, 1}. An empty
  // version, or one like ".5" with no digit before the dot, returns false, so the current limit
  // applies.
  int given[2] = {0, 0};
  size_t part = 0;
  bool digits = false;
  for (char c : version) {
    if (c >= '0' && c <= '9') {
      given[part] = given[part] * 10 + (c - '0');
      digits = true;
      // Stops before the int can overflow on a long run of digits; such a version counts as
      // current.
      if (given[part] > 9999) return false;
    } else if (c == '.' && part == 0 && digits) {
      part = 1;
    } else {
      break;
    }
  }
  if (!digits) return false;
  return given[0] < major || (given[0] == major && given[1] < minor);
}

// Boards split command lines at blanks and some hand them to a shell: a path written into one
// holds only characters that mean nothing to either.
bool IsPlainPath(const std::string& path) {
  // The path must be absolute and non-empty. Blanks, quotes, '$', '*' and the like are all
  // refused. BoardEntryFiles skips this check for empty paths, so an empty boardDirectory still
  // means the writer's default folder.
  return !path.empty() && path[0] == '/' &&
         std::all_of(path.begin(), path.end(), [](char c) {
           return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                  c == '/' || c == '.' || c == '_' || c == '+' || c == '-';
         });
}

// Declared ahead because Configuration calls it, and its definition comes later in the file.
std::string ServerTag(const std::string& gameDirectory);

std::string In(const std::string& directory, const std::string& name) {
  // Adds a slash only when the directory lacks one, so "/games/q" and "/games/q/" both give
  // "/games/q/sbbs.sh".
  return directory.back() == '/' ? directory + name : directory + "/" + name;
}

// The door's configuration for a board, and for an entry that starts the connector in the
// door's place the connector's lines after it, to be filled in by the board's sysop.
std::string Configuration(const BoardSetting& setting, const std::string& dropFilePath,
                          const std::string& boardName) {
  // Without a connector the board gets the door's configuration alone. With one, the connector's
  // lines follow it in the same file.
  std::string text = DoorConfiguration(dropFilePath, boardName);
  if (!setting.connector) return text;
  // Lines ended as the door's (CR LF); the connector reads its own, those with "=".
  for (const std::string& line :
       {std::string("The connector's lines (qconnect(6)), to fill in: the door server's address"),
        std::string("and this board's tag there, this board's key (made by qconnect --new-key"),
        std::string("FILE) and the server's public key (printed by qserver --new-key)."),
        std::string("server = games.example.org:5130"),
        "board = " + ServerTag(setting.gameDirectory),
        "key = " + In(setting.gameDirectory, "connector.key"),
        std::string("server key = (the server's public key)")})
    text += line + "\r\n";
  // The tag written here is ServerTag of the game directory, the same tag ServerEntry writes as
  // the section name. This way the connector's board line and the server's section agree.
  return text;
}

// A wrapper that starts the door in the game directory with `linkLines` setting DOOR_LINK (and
// whatever else the board needs), `comments` saying how the board runs it.
std::string Wrapper(const BoardSetting& setting, const std::string& comments,
                    const std::string& linkLines, const std::string& configuration) {
  // The "|| exit 1" keeps the door from starting anywhere but the game directory. Because of the
  // cd, the configuration file name passed as the door's argument is found there. exec replaces
  // the shell with the door, so the board's process is the door itself.
  return "#!/bin/sh\n" + comments +
         "# The door runs in the game directory, where its files are.\n"
         "cd " + setting.gameDirectory + " || exit 1\n" + linkLines +
         "exec " + setting.doorProgram + " " + configuration + "\n";
}

std::string SynchronetEntry(const BoardSetting& setting, std::vector<NewFile>& files) {
  // The command Synchronet stores is the wrapper's absolute path, and its length is checked
  // against the limit for this board's version. For example, "/home/bbs/doors/quillmoor" gives
  // "/home/bbs/doors/quillmoor/sbbs.sh", 33 characters, which fits even the older limit of 63.
  const std::string command = In(setting.gameDirectory, "sbbs.sh");
  const size_t limit = OlderThan(setting.boardVersion, 3, 20) ? kOldSynchronetCommandLimit
                                                              : kSynchronetCommandLimit;
  // The check runs before any file is pushed, so a refused directory leaves `files` empty.
  if (command.size() > limit) {
    return "Synchronet " + std::string(limit == kSynchronetCommandLimit ? "" : "before 3.20 ") +
           "keeps " + std::to_string(limit) + " characters of a command line, and \"" + command +
           "\" has " + std::to_string(command.size()) +
           ": use a game directory with a shorter path";
  }
  // SBBSNODE is left for the door to expand from its environment when it reads the configuration's
  // first line.
  files.push_back({"sbbs.cfg", Configuration(setting, "%SBBSNODE%DOOR.SYS", "Synchronet BBS"),
                   "door configuration for Synchronet: the node's DOOR.SYS through SBBSNODE"});
  files.push_back(
      {"sbbs.sh",
       Wrapper(setting,
               "# Synchronet's program " + command + " (install-xtrn.ini).\n",
               "# Synchronet runs the door on a pseudo-terminal: the caller is on its standard\n"
               "# input and output. Leave DOOR_CHARSET unset: Synchronet itself turns what the\n"
               "# door sends into UTF-8 for a UTF-8 caller, so the door's utf8 would be turned twice.\n"
               "DOOR_LINK=stdio\n"
               "export DOOR_LINK\n",
               "sbbs.cfg"),
       "Synchronet's wrapper", true});
  // The limit printed in the ini's comment is the one chosen above, so it matches the board's
  // version.
  files.push_back(
      {"install-xtrn.ini",
       "; Quillmoor for Synchronet: install it with \"jsexec install-xtrn " +
           setting.gameDirectory + "\" (or ;exec ?install-xtrn from the terminal server).\n"
           "Name = Quillmoor\n"
           "Desc = A murder mystery on the moor: find the room, the weapon and the killer\n"
           "By = The Quillmoor developers\n"
           "Cats = Games\n"
           "\n"
           "[prog:QUILLMOR]\n"
           "name = Quillmoor\n"
           "; The wrapper sets DOOR_LINK=stdio and starts the door in the game directory (a\n"
           "; command line of at most " + std::to_string(limit) +
           " characters for this Synchronet, run without a shell).\n"
           "cmd = " + command + "\n"
           "; Several callers at once, a native program, and standard I/O intercepted: Synchronet\n"
           "; runs the door on a pseudo-terminal of the caller's size.\n"
           "settings = XTRN_MULTIUSER | XTRN_NATIVE | XTRN_IO_INTS\n"
           "; DOOR.SYS (52 lines) in the node's directory, which sbbs.cfg's first line finds\n"
           "; through SBBSNODE, the node directory Synchronet sets for native programs.\n"
           "type = XTRN_GAP\n"
           "; The game directory: the door's files are there.\n"
           "startup_dir = " + setting.gameDirectory + "\n",
       "Synchronet's door entry, for install-xtrn"});
  // An empty message means the entry was written.
  return "";
}

// ENiGMA½ numbers its nodes by every connection the board has had since it started, without
// bound: one entry serves any node, the node given to a wrapper as its argument (as for Mystic).
std::string EnigmaEntry(const BoardSetting& setting, std::vector<NewFile>& files) {
  // An empty boardDirectory falls back to this folder. The drop-file path below is built under
  // whichever folder is chosen.
  const std::string enigma = setting.boardDirectory.empty() ? "/enigma-bbs" : setting.boardDirectory;
  const std::string wrapper = In(setting.gameDirectory, "enigma.sh");
  // ENIGMA_NODE in this path is set by enigma.sh from its first argument, so one configuration
  // serves every node.
  files.push_back({"enigma.cfg",
                   Configuration(setting, In(enigma, "drop/node%ENIGMA_NODE%/DOOR.SYS"), "ENiGMA BBS"),
                   "door configuration for ENiGMA: the node's DOOR.SYS through ENIGMA_NODE"});
  files.push_back(
      {"enigma.sh",
       Wrapper(setting,
               "# ENiGMA's door entry (enigma.hjson) runs \"" + wrapper + " {node}\".\n",
               "# ENiGMA writes the node's DOOR.SYS into drop/node<node> under its folder: the\n"
               "# node from the first argument finds it (enigma.cfg's first line). The caller is\n"
               "# on the door's standard input and output.\n"
               "ENIGMA_NODE=$1\n"
               "DOOR_LINK=stdio\n"
               "export ENIGMA_NODE DOOR_LINK\n",
               "enigma.cfg"),
       "ENiGMA's wrapper", true});
  files.push_back(
      {"enigma.hjson",
       "# Quillmoor for ENiGMA½: add this entry to the menus of a menu file (e.g. the board's\n"
       "# doors menu) and point a menu item at doorQuillmoor.\n"
       "doorQuillmoor: {\n"
       "    # abracadabra runs a local program as a door.\n"
       "    module: abracadabra\n"
       "    config: {\n"
       "        name: Quillmoor\n"
       "        # DOOR.SYS in ENiGMA½'s drop folder for the node, which enigma.cfg's first line names.\n"
       "        dropFileType: DOOR\n"
       "        cmd: " + wrapper + "\n"
       "        # The node, whatever its number: ENiGMA½ counts every connection of the board.\n"
       "        args: [ \"{node}\" ]\n"
       "        # The game directory: unset, ENiGMA½ would start the door in the folder of cmd.\n"
       "        cwd: " + setting.gameDirectory + "\n"
       "        # The caller is on the door's standard input and output.\n"
       "        env: { DOOR_LINK: \"stdio\" }\n"
       "        io: stdio\n"
       "        # ENiGMA½ converts what the door sends from code page 437 for each caller's terminal;\n"
       "        # DOOR_CHARSET is left unset, so the door's probe finds the same through it.\n"
       "        encoding: cp437\n"
       "    }\n"
       "}\n",
       "ENiGMA's menu entry"});
  return "";
}

std::string WwivEntry(const BoardSetting& setting, std::vector<NewFile>& files) {
  const std::string wrapper = In(setting.gameDirectory, "wwiv.sh");
  // The extra 3 is for " %H", the socket form of the chain's command. A wrapper path of 77
  // characters gives 80, over 79, and is refused before any file is written.
  if (wrapper.size() + 3 > kWwivCommandLimit) {
    return "WWIV keeps " + std::to_string(kWwivCommandLimit) + " characters of a chain's command, and \"" +
           wrapper + " %H\" has " + std::to_string(wrapper.size() + 3) +
           ": use a game directory with a shorter path";
  }
  // An empty boardDirectory falls back to this folder, under which WWIV's per-instance temp
  // folders are named in wwiv.cfg.
  const std::string wwiv = setting.boardDirectory.empty() ? "/home/wwiv" : setting.boardDirectory;
  files.push_back({"wwiv.cfg",
                   Configuration(setting, In(wwiv, "e/%WWIV_INSTANCE%/temp/door.sys"), "WWIV BBS"),
                   "door configuration for WWIV: the node's door.sys through WWIV_INSTANCE"});
  files.push_back(
      {"wwiv.sh",
       Wrapper(setting,
               "# WWIV's chain for Quillmoor: \"" + wrapper + "\" in STDIO mode, \"" + wrapper +
                   " %H\" in socket mode.\n",
               "# STDIO mode: WWIV runs the door on a pseudo-terminal and relays the caller. Socket\n"
               "# mode: %H, the first argument, is the caller's socket, which the door inherits.\n"
               "if [ -n \"$1\" ]; then DOOR_LINK=fd:$1; else DOOR_LINK=stdio; fi\n"
               "export DOOR_LINK\n",
               "wwiv.cfg"),
       "WWIV's wrapper", true});
  files.push_back(
      {"wwiv-chain.txt",
       "# Quillmoor's chain for WWIV 5: enter these fields in the chain editor (//CE at the main\n"
       "# menu), then add the chain to a menu.\n"
       "Description: Quillmoor\n"
       "# STDIO mode: the wrapper sets DOOR_LINK=stdio and runs the door in the game directory.\n"
       "Filename: " + wrapper + "\n"
       "Exec Mode: STDIO\n"
       "# Or socket mode: the caller's socket %H goes to the wrapper (DOOR_LINK=fd:%H).\n"
       "#   Filename: " + wrapper + " %H\n"
       "#   Exec Mode: Socket\n"
       "# Every node shares the game directory.\n"
       "Multi User: Yes\n"
       "# DOOR.SYS, not DOOR32.SYS: WWIV on Linux writes DOOR32.SYS as a local logon with the\n"
       "# minutes in seconds; its DOOR.SYS in e/<node>/temp/ has them right (wwiv.cfg's first line).\n",
       "WWIV's chain, for //CE"});
  return "";
}

std::string MysticEntry(const BoardSetting& setting, std::vector<NewFile>& files) {
  // An empty boardDirectory falls back to this folder for the temp<node> drop-file path.
  const std::string mystic = setting.boardDirectory.empty() ? "/mystic" : setting.boardDirectory;
  const std::string wrapper = In(setting.gameDirectory, "mystic.sh");
  files.push_back({"mystic.cfg",
                   Configuration(setting, In(mystic, "temp%MYSTIC_NODE%/door.sys"), "Mystic BBS"),
                   "door configuration for Mystic: the node's door.sys through MYSTIC_NODE"});
  files.push_back(
      {"mystic.sh",
       Wrapper(setting,
               "# Mystic's menu command runs \"" + wrapper + " %3\" (%3: the node).\n",
               "# Mystic writes the node's drop files into temp<node> under its folder: the node\n"
               "# from the first argument finds them (mystic.cfg's first line). The caller is on\n"
               "# the door's standard input and output, which Mystic redirects.\n"
               "MYSTIC_NODE=$1\n"
               "DOOR_LINK=stdio\n"
               "export MYSTIC_NODE DOOR_LINK\n",
               "mystic.cfg"),
       "Mystic's wrapper", true});
  files.push_back(
      {"mystic-menu.txt",
       "# Quillmoor's menu command for Mystic: add a command to a menu in the menu editor.\n"
       "# DD runs a door after writing DOOR.SYS into the node's temp folder.\n"
       "Command: DD\n"
       "# The wrapper, with the node number (%3) as its argument.\n"
       "Data: " + wrapper + " %3\n",
       "Mystic's menu command"});
  return "";
}

// binkterm-php names the drop file itself in DOOR_DROPFILE, so, unlike the other writers, this one
// needs no board folder and ignores boardDirectory.
std::string BinktermEntry(const BoardSetting& setting, std::vector<NewFile>& files) {
  const std::string wrapper = In(setting.gameDirectory, "binkterm.sh");
  files.push_back({"binkterm.cfg", Configuration(setting, "%DOOR_DROPFILE%", "binkterm-php"),
                   "door configuration for binkterm-php: the node's DOOR.SYS through DOOR_DROPFILE"});
  files.push_back(
      {"binkterm.sh",
       Wrapper(setting,
               "# binkterm-php's native door (nativedoor.json): the game directory is the door's\n"
               "# folder under native-doors/doors/ (or a link to it). binkterm-php writes DOOR.SYS\n"
               "# (dropfile_format) and names it in DOOR_DROPFILE, which binkterm.cfg's first line\n"
               "# reads; it runs the door on a pseudo-terminal (DOOR_LINK=stdio) and converts what\n"
               "# the door sends from code page 437 (output_encoding), which the door's probe finds.\n",
               "DOOR_LINK=stdio\nexport DOOR_LINK\n", "binkterm.cfg"),
       "binkterm-php's wrapper", true});
  files.push_back(
      {"nativedoor.json",
       "{\n"
       "  \"type\": \"nativedoor\",\n"
       "  \"version\": \"1.0\",\n"
       "  \"game\": {\n"
       "    \"name\": \"Quillmoor\",\n"
       "    \"short_name\": \"QUILLMOOR\",\n"
       "    \"author\": \"The Quillmoor developers\",\n"
       "    \"description\": \"A murder mystery on the moor: find the room, the weapon and the killer.\",\n"
       "    \"genre\": [\"Mystery\"],\n"
       "    \"players\": \"Multi-player\"\n"
       "  },\n"
       "  \"door\": {\n"
       "    \"executable\": \"binkterm.sh\",\n"
       "    \"launch_command\": \"" + wrapper + "\",\n"
       "    \"dropfile_format\": \"DOOR.SYS\",\n"
       "    \"output_encoding\": \"cp437\",\n"
       "    \"max_nodes\": " + std::to_string(setting.nodes) + ",\n"
       "    \"ansi_required\": true\n"
       "  },\n"
       "  \"config\": {\n"
       "    \"enabled\": false\n"
       "  }\n"
       "}\n",
       "binkterm-php's door manifest (the choices are explained in binkterm.sh)"});
  // The manifest is written disabled; the board's own door settings decide when it runs.
  return "";
}

// The door server's tag for this game directory's board: its folder's letters and digits, as
// the server's sections are named (at most 12).
std::string ServerTag(const std::string& gameDirectory) {
  // Trailing slashes are dropped first, keeping a lone "/". For example, "/srv/quill-moor/" gives
  // the folder "quill-moor" and the tag "QUILLMOOR".
  std::string folder = gameDirectory;
  while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  std::string tag;
  // Without any slash, rfind returns npos and npos + 1 wraps to 0, so the whole string is used.
  // For "/", the substring after the slash is empty, so the tag falls back to "BOARD".
  for (char c : folder.substr(folder.rfind('/') + 1)) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    // Letters are upper-cased and anything other than letters and digits is dropped. Only the
    // first 12 kept characters count, so "abcdefghijklmnop" gives "ABCDEFGHIJKL".
    if (((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) && tag.size() < 12) tag += c;
  }
  return tag.empty() ? "BOARD" : tag;
}

// Only ASCII capitals change. ServerEntry uses it to name the section's file under boards.d after
// the tag.
std::string Lower(std::string text) {
  for (char& c : text) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return text;
}

// The board's side of an rlogin call to the server, for the boards whose own modules carry it:
// what each module can carry decides the form (rlogin's two user fields: the secret and
// "[TAG]handle", or "[TAG:secret]handle" in the one field a module fills). Each is given to the
// board's sysop, who fills in the server's address and the secret; they then hold the secret.
void ServerRloginEntries(const std::string& tag, std::vector<NewFile>& files) {
  // Only the tag comes from the setting. Every other value in these files is fixed text for the
  // sysop to edit, and each file carries the tag in the form its client can send.
  files.push_back(
      {"rlogin-enigma.hjson",
       "# Quillmoor at the door server for ENiGMA\u00bd, through rlogin (not run here with the\n"
       "# server; the forms follow what each module sends). Add one entry to a menu file and\n"
       "# point a menu item at it; fill in the server's address and the board's secret.\n"
       "#\n"
       "# gold_mine sends one field of its own, bbsTag, before the caller's handle: the board's\n"
       "# tag and secret go there together. It keeps the server's connection after the caller\n"
       "# hangs up, so the door lives on until its keyboard time-out ends the visit (the caller's\n"
       "# case is saved then); the node stays taken at the server until then.\n"
       "doorQuillmoorServer: {\n"
       "    desc: Playing Quillmoor\n"
       "    module: gold_mine\n"
       "    config: {\n"
       "        # [TAG:secret]: the server reads the handle that follows as the caller's.\n"
       "        bbsTag: \"[" + tag + ":SECRET]\"\n"
       "        # The server's address and its rlogin port (qserver.socket's).\n"
       "        host: games.example.org\n"
       "        rloginPort: 5130\n"
       "    }\n"
       "}\n"
       "# door_party cannot carry the board's tag and secret as the server reads them: its\n"
       "# password is the login of an SSH server in front of the door server. Use it only with\n"
       "# such a server (its account's forced command an rlogin to the door server on\n"
       "# loopback); otherwise use gold_mine above, or qconnect (qsetup --board enigma with\n"
       "# qconnect in place of quillmoor).\n",
       "ENiGMA's rlogin entry for the door server"});
  files.push_back(
      {"rlogin-wwiv-chain.txt",
       "# Quillmoor at the door server for WWIV 5, through Debian's rlogin client (package\n"
       "# rsh-redone-client): enter these fields in the chain editor (//CE), fill in the\n"
       "# server's address and the board's secret. WWIV names the caller's handle %U.\n"
       "Description: Quillmoor\n"
       "Filename: rlogin -p 5130 -l \"[" + tag + ":SECRET]%U\" games.example.org\n"
       "# The client talks with the caller on its standard input and output.\n"
       "Exec Mode: STDIO\n"
       "Multi User: Yes\n",
       "WWIV's rlogin chain for the door server"});
  files.push_back(
      {"rlogin-synchronet.js",
       "// Quillmoor at the door server for Synchronet, through its rlogin gateway: the board's\n"
       "// secret as rlogin's first user field, its tag and the caller's alias as the second. A\n"
       "// script, as the one-line \"?rlogin ... -s [TAG]%a\" form fails for an alias with a blank.\n"
       "// Fill in the server's address and the board's secret; install with rlogin-xtrn.ini.\n"
       "bbs.rlogin_gate(\"games.example.org:5130\", \"SECRET\", \"[" + tag + "]\" + user.alias);\n",
       "Synchronet's rlogin script for the door server"});
  files.push_back(
      {"rlogin-xtrn.ini",
       "; Quillmoor at the door server for Synchronet: with rlogin-synchronet.js in the same folder,\n"
       "; install it with \"jsexec install-xtrn <this folder>\". (Renamed install-xtrn.ini there.)\n"
       "Name = Quillmoor (door server)\n"
       "Desc = A murder mystery on the moor, played at a door server\n"
       "Cats = Games\n"
       "\n"
       "[prog:QMOORSRV]\n"
       "name = Quillmoor (door server)\n"
       "; A JavaScript module: Synchronet runs it itself, in this folder.\n"
       "cmd = ?rlogin-synchronet.js\n"
       "; Several callers at once.\n"
       "settings = XTRN_MULTIUSER\n",
       "Synchronet's door entry for the rlogin script"});
}

// Not a board's own entry but a board's section in the door server's configuration: the game
// directory is one board's at the server, whose callers come through rlogin or qconnect.
std::string ServerEntry(const BoardSetting& setting, std::vector<NewFile>& files) {
  // ServerTag is called on the same directory for the file name, the section name and the rlogin
  // files, so all three name the same board.
  files.push_back(
      {"qserver-board.conf",
       "# This game directory as one board's entry at the Quillmoor door server: copy this file\n"
       "# into the server's boards folder (/etc/quillmoor/boards.d/" + Lower(ServerTag(setting.gameDirectory)) + ".conf), fill in how\n"
       "# the board proves who it is, and run \"qserver --check\". The server runs the door as its\n"
       "# own user, who must own this directory.\n"
       "# The board's tag, which its callers' rlogin names and its connector carry.\n"
       "[" + ServerTag(setting.gameDirectory) + "]\n"
       "# The board's name and sysop, as the door shows them (\"... reloads\" as a visit ends):\n"
       "# fill in the board's own name; unset, the door calls the board by its tag.\n"
       "# name = Moor's End BBS\n"
       "sysop = Sysop\n"
       "# This game directory: the board's own register, Hall of Fame and daily cases; the\n"
       "# server hands each caller a node folder under its server/ folder.\n"
       "game = " + setting.gameDirectory + "\n"
       "# rlogin: the hash of the board's secret; \"qserver --new-secret\" prints the secret for\n"
       "# the board's sysop and this line.\n"
       "# secret hash =\n"
       "# qconnect: the public half of the board's connector key; \"qconnect --new-key FILE\"\n"
       "# on the board prints this line.\n"
       "# connector key =\n"
       "# Its callers at once, each on a node of this game directory.\n"
       "callers = " + std::to_string(setting.nodes) + "\n"
       "# The most minutes a call may last; a caller gets the lesser of this and his board's.\n"
       "minutes = 60\n"
       "# The addresses the board's callers come from (loopback until the board's are known).\n"
       "allow = 127.0.0.1 ::1\n"
       "# The cases a detective may play a day on this board.\n"
       "cases per day = 3\n",
       "the board's entry for the door server's configuration"});
  // The rlogin entries come after the server's section in `files`, each carrying this section's
  // tag.
  ServerRloginEntries(ServerTag(setting.gameDirectory), files);
  // ServerEntry has no command-length limit to check, so it always succeeds.
  return "";
}

// One row per board kind. `name` is compared exactly, with case, against setting.board, and
// `write` is the writer that fills `files`.
struct Board {
  const char* name;
  std::string (*write)(const BoardSetting&, std::vector<NewFile>&);
};

// The table's order is the order kBoardNames lists the boards in, for BoardEntryFiles's error
// message.
const Board kBoards[] = {{"synchronet", SynchronetEntry},
                         {"enigma", EnigmaEntry},
                         {"wwiv", WwivEntry},
                         {"mystic", MysticEntry},
                         {"binkterm", BinktermEntry},
                         {"qserver", ServerEntry}};

}  // namespace

// Built once, during static initialization, from kBoards, so the names offered and the names
// accepted come from the same table.
const std::vector<std::string> kBoardNames = [] {
  std::vector<std::string> names;
  for (const Board& board : kBoards) names.push_back(board.name);
  return names;
}();

std::string BoardEntryFiles(const BoardSetting& setting, std::vector<NewFile>& files) {
  // Cleared first. Every failure below, and every writer's failure, returns before anything is
  // pushed, so a non-empty message always comes with an empty `files`.
  files.clear();
  for (const std::string* path :
       {&setting.gameDirectory, &setting.doorProgram, &setting.boardDirectory}) {
    // All three paths are checked whatever the board, even one whose writer does not use
    // boardDirectory.
    if (!path->empty() && !IsPlainPath(*path)) {
      return "the path " + *path +
             " holds a character a board's command line cannot carry (use letters, digits and "
             "/ . _ + -)";
    }
  }
  for (const Board& board : kBoards) {
    // The first row whose name matches decides, and its writer's message is returned as it stands.
    if (setting.board == board.name) return board.write(setting, files);
  }
  std::string known;
  // Joins the names with ", ", giving "synchronet, enigma, wwiv, mystic, binkterm, qserver".
  for (const std::string& name : kBoardNames) known += (known.empty() ? "" : ", ") + name;
  return "no entry is known for the board " + setting.board + " (known: " + known + ")";
}

}  // namespace quill
