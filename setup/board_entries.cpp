#include "setup/board_entries.h"

#include <algorithm>

namespace quill {
namespace {

// Synchronet keeps at most 63 characters of a program's command line; WWIV 79 of a chain's.
constexpr size_t kSynchronetCommandLimit = 63;
constexpr size_t kWwivCommandLimit = 79;

// Boards split command lines at blanks and some hand them to a shell: a path written into one
// holds only characters that mean nothing to either.
bool IsPlainPath(const std::string& path) {
  return !path.empty() && path[0] == '/' &&
         std::all_of(path.begin(), path.end(), [](char c) {
           return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                  c == '/' || c == '.' || c == '_' || c == '+' || c == '-';
         });
}

std::string In(const std::string& directory, const std::string& name) {
  return directory.back() == '/' ? directory + name : directory + "/" + name;
}

// A wrapper that starts the door in the game directory with `linkLines` setting DOOR_LINK (and
// whatever else the board needs), `comments` saying how the board runs it.
std::string Wrapper(const BoardSetting& setting, const std::string& comments,
                    const std::string& linkLines, const std::string& configuration) {
  return "#!/bin/sh\n" + comments +
         "# The door runs in the game directory, where its files are.\n"
         "cd " + setting.gameDirectory + " || exit 1\n" + linkLines +
         "exec " + setting.doorProgram + " " + configuration + "\n";
}

std::string SynchronetEntry(const BoardSetting& setting, std::vector<NewFile>& files) {
  const std::string command = In(setting.gameDirectory, "sbbs.sh");
  if (command.size() > kSynchronetCommandLimit) {
    return "Synchronet keeps " + std::to_string(kSynchronetCommandLimit) +
           " characters of a command line, and \"" + command + "\" has " +
           std::to_string(command.size()) + ": use a game directory with a shorter path";
  }
  files.push_back({"sbbs.cfg", DoorConfiguration("%SBBSNODE%DOOR.SYS", "Synchronet BBS"),
                   "door configuration for Synchronet: the node's DOOR.SYS through SBBSNODE"});
  files.push_back(
      {"sbbs.sh",
       Wrapper(setting,
               "# Synchronet's program " + command + " (install-xtrn.ini).\n",
               "# Synchronet runs the door on a pseudo-terminal: the caller is on its standard\n"
               "# input and output.\n"
               "DOOR_LINK=stdio\n"
               "export DOOR_LINK\n",
               "sbbs.cfg"),
       "Synchronet's wrapper", true});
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
           "; command line of at most 63 characters, run without a shell).\n"
           "cmd = " + command + "\n"
           "; Several callers at once, a native program, and standard I/O intercepted: Synchronet\n"
           "; runs the door on a pseudo-terminal of the caller's size.\n"
           "settings = XTRN_MULTIUSER | XTRN_NATIVE | XTRN_IO_INTS\n"
           "; DOOR.SYS (31 lines) in the node's directory, which sbbs.cfg's first line finds\n"
           "; through SBBSNODE, the node directory Synchronet sets for native programs.\n"
           "type = XTRN_GAP\n"
           "; The game directory: the door's files are there.\n"
           "startup_dir = " + setting.gameDirectory + "\n",
       "Synchronet's door entry, for install-xtrn"});
  return "";
}

std::string EnigmaEntry(const BoardSetting& setting, std::vector<NewFile>& files) {
  const std::string enigma = setting.boardDirectory.empty() ? "/enigma-bbs" : setting.boardDirectory;
  for (int node = 1; node <= setting.nodes; ++node) {
    const std::string name = "node" + std::to_string(node) + ".cfg";
    files.push_back({name,
                     DoorConfiguration(In(enigma, "drop/node" + std::to_string(node) + "/DOOR.SYS"),
                                       "ENiGMA BBS"),
                     "door configuration for ENiGMA node " + std::to_string(node)});
  }
  files.push_back(
      {"enigma.hjson",
       "# Quillmoor for ENiGMA½: add this entry to the menus of a menu file (e.g. the board's\n"
       "# doors menu) and point a menu item at doorQuillmoor.\n"
       "doorQuillmoor: {\n"
       "    # abracadabra runs a local program as a door.\n"
       "    module: abracadabra\n"
       "    config: {\n"
       "        name: Quillmoor\n"
       "        # DOOR.SYS in ENiGMA½'s drop folder for the node; node<N>.cfg's first line names it.\n"
       "        dropFileType: DOOR\n"
       "        cmd: " + setting.doorProgram + "\n"
       "        # One door configuration per node, written for nodes 1 to " +
           std::to_string(setting.nodes) + " (qsetup --nodes N for more).\n"
       "        args: [ \"node{node}.cfg\" ]\n"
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
  if (wrapper.size() + 3 > kWwivCommandLimit) {
    return "WWIV keeps " + std::to_string(kWwivCommandLimit) + " characters of a chain's command, and \"" +
           wrapper + " %H\" has " + std::to_string(wrapper.size() + 3) +
           ": use a game directory with a shorter path";
  }
  const std::string wwiv = setting.boardDirectory.empty() ? "/home/wwiv" : setting.boardDirectory;
  files.push_back({"wwiv.cfg",
                   DoorConfiguration(In(wwiv, "e/%WWIV_INSTANCE%/temp/door.sys"), "WWIV BBS"),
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
  const std::string mystic = setting.boardDirectory.empty() ? "/mystic" : setting.boardDirectory;
  const std::string wrapper = In(setting.gameDirectory, "mystic.sh");
  files.push_back({"mystic.cfg",
                   DoorConfiguration(In(mystic, "temp%MYSTIC_NODE%/door.sys"), "Mystic BBS"),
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

std::string BinktermEntry(const BoardSetting& setting, std::vector<NewFile>& files) {
  const std::string wrapper = In(setting.gameDirectory, "binkterm.sh");
  files.push_back({"binkterm.cfg", DoorConfiguration("%DOOR_DROPFILE%", "binkterm-php"),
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
  return "";
}

// The door server's tag for this game directory's board: its folder's letters and digits, as
// the server's sections are named (at most 12).
std::string ServerTag(const std::string& gameDirectory) {
  std::string folder = gameDirectory;
  while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  std::string tag;
  for (char c : folder.substr(folder.rfind('/') + 1)) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    if (((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) && tag.size() < 12) tag += c;
  }
  return tag.empty() ? "BOARD" : tag;
}

std::string Lower(std::string text) {
  for (char& c : text) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return text;
}

// Not a board's own entry but a board's section in the door server's configuration: the game
// directory is one board's at the server, whose callers come through rlogin or qconnect.
std::string ServerEntry(const BoardSetting& setting, std::vector<NewFile>& files) {
  files.push_back(
      {"qserver-board.conf",
       "# This game directory as one board's entry at the Quillmoor door server: copy this file\n"
       "# into the server's boards folder (/etc/quillmoor/boards.d/" + Lower(ServerTag(setting.gameDirectory)) + ".conf), fill in how\n"
       "# the board proves who it is, and run \"qserver --check\". The server runs the door as its\n"
       "# own user, who must own this directory.\n"
       "# The board's tag, which its callers' rlogin names and its connector carry.\n"
       "[" + ServerTag(setting.gameDirectory) + "]\n"
       "# The board's name and sysop, as the door shows them.\n"
       "name = " + ServerTag(setting.gameDirectory) + "\n"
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
  return "";
}

struct Board {
  const char* name;
  std::string (*write)(const BoardSetting&, std::vector<NewFile>&);
};

const Board kBoards[] = {{"synchronet", SynchronetEntry},
                         {"enigma", EnigmaEntry},
                         {"wwiv", WwivEntry},
                         {"mystic", MysticEntry},
                         {"binkterm", BinktermEntry},
                         {"qserver", ServerEntry}};

}  // namespace

const std::vector<std::string> kBoardNames = [] {
  std::vector<std::string> names;
  for (const Board& board : kBoards) names.push_back(board.name);
  return names;
}();

std::string BoardEntryFiles(const BoardSetting& setting, std::vector<NewFile>& files) {
  files.clear();
  for (const std::string* path :
       {&setting.gameDirectory, &setting.doorProgram, &setting.boardDirectory}) {
    if (!path->empty() && !IsPlainPath(*path)) {
      return "the path " + *path +
             " holds a character a board's command line cannot carry (use letters, digits and "
             "/ . _ + -)";
    }
  }
  for (const Board& board : kBoards) {
    if (setting.board == board.name) return board.write(setting, files);
  }
  std::string known;
  for (const std::string& name : kBoardNames) known += (known.empty() ? "" : ", ") + name;
  return "no entry is known for the board " + setting.board + " (known: " + known + ")";
}

}  // namespace quill
