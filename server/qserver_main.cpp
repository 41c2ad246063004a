// qserver, the door server: serves Quillmoor to the callers of many boards, each board with its
// own game directory, through rlogin and the connector (see door_server.h).
//
//   qserver [CONFIG]            serve (CONFIG: /etc/quillmoor/qserver.conf unless given)
//   qserver --check [CONFIG]    read the configuration and say what is wrong
//   qserver --new-key FILE      make the server's key; prints its public half for the boards
//   qserver --new-secret        a board's rlogin secret and the line of its hash
//   qserver --token KEYFILE TAG USER MINUTES [SECONDS]
//                               a token for a browser caller's link, signed with the board's
//                               connector key, good for SECONDS (unset: 300)
#include <sodium.h>

#include <cstdio>
#include <iostream>
#include <string>

#include "platform/access_check.h"
#include "platform/clock.h"
#include "platform/directories.h"
#include "platform/errors.h"
#include "platform/files.h"
#include "platform/network.h"
#include "platform/program_version.h"
#include "platform/sodium_start.h"
#include "server/connector_keys.h"
#include "server/door_server.h"
#include "server/server_check.h"
#include "server/web_token.h"

namespace {

constexpr const char* kDefaultConfig = "/etc/quillmoor/qserver.conf";
// The user the packaged service runs as (User= in qserver.service).
constexpr const char* kServiceUser = "quillmoor";

int Serve(const std::string& configPath, bool checkOnly);

// The server's time: its waits and its log's stamps.
quill::RealClock serverClock;

void LogLine(const std::string& line) {
  const quill::ClockReading now = serverClock.Now();
  char stamp[64];
  std::snprintf(stamp, sizeof stamp, "%04d-%02d-%02d %02d:%02d:%02d", now.year, now.month, now.day,
                now.hour, now.minute, now.second);
  // One write per line, flushed at once: the journal and a log file see whole lines.
  std::fprintf(stderr, "%s %s\n", stamp, line.c_str());
  std::fflush(stderr);
}

constexpr const char* kHelp =
    "usage: qserver [CONFIG]            serve the boards CONFIG lists\n"
    "                                   (/etc/quillmoor/qserver.conf unless given)\n"
    "       qserver --check [CONFIG]    read the configuration and say what is wrong\n"
    "       qserver --new-key FILE      make the server's key; prints its public half\n"
    "                                   for the boards' connectors\n"
    "       qserver --new-secret        a board's rlogin secret and the line of its hash\n"
    "       qserver --token KEYFILE TAG USER MINUTES [SECONDS]\n"
    "                                   a browser caller's token, signed with the board's\n"
    "                                   connector key, good for SECONDS (300 unless given)\n"
    "       qserver --version | --help\n"
    "See qserver(6).\n";

int Usage() {
  std::cerr << kHelp;
  return 2;
}

std::string FolderOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? "." : path.substr(0, slash == 0 ? 1 : slash);
}

// The configuration, then the boards' files in boards.d beside it (in name order).
bool LoadConfig(const std::string& path, quill::ServerConfig& config) {
  std::vector<std::string> files = {path};
  const std::string boards = FolderOf(path) + "/boards.d";
  std::vector<std::string> names;
  if (quill::IsDirectory(boards)) {
    if (const int failed = quill::ListFiles(boards, names)) {
      std::cerr << "qserver: " << boards << ": cannot be read: " << quill::ErrorReport(failed)
                << "\n";
      return false;
    }
  }
  for (const std::string& name : names) {
    if (name.size() > 5 && name.compare(name.size() - 5, 5, ".conf") == 0)
      files.push_back(boards + "/" + name);
  }
  for (const std::string& file : files) {
    std::string text;
    if (const int failed = quill::ReadWholeFile(file, text)) {
      std::cerr << "qserver: " << file << ": cannot be read: " << quill::ErrorReport(failed)
                << "\n";
      return false;
    }
    const std::string problem = file == path ? quill::ParseServerConfig(text, config, file)
                                             : quill::ParseBoardsFile(text, file, config);
    if (!problem.empty()) {
      std::cerr << "qserver: " << file << ": " << problem << "\n";
      return false;
    }
  }
  return true;
}

// The folders the installed service may write, from its unit and the sysop's drop-ins; none when
// the unit is not installed (the server is then run some other way).
std::vector<std::string> ServiceWritableFolders() {
  std::string unit;
  for (const char* path :
       {"/etc/systemd/system/qserver.service", "/lib/systemd/system/qserver.service",
        "/usr/lib/systemd/system/qserver.service"}) {
    if (quill::ReadWholeFile(path, unit) == 0) break;
    unit.clear();
  }
  if (unit.empty()) return {};
  std::vector<std::string> dropIns;
  const std::string folder = "/etc/systemd/system/qserver.service.d";
  std::vector<std::string> names;
  if (quill::IsDirectory(folder) && quill::ListFiles(folder, names) == 0) {
    for (const std::string& name : names) {
      std::string text;
      if (name.size() > 5 && name.compare(name.size() - 5, 5, ".conf") == 0 &&
          quill::ReadWholeFile(folder + "/" + name, text) == 0)
        dropIns.push_back(text);
    }
  }
  return quill::UnitWritableFolders(unit, dropIns);
}

bool ReadNumber(const std::string& text, long long low, long long high, long long& into) {
  try {
    size_t used = 0;
    into = std::stoll(text, &used);
    return used == text.size() && into >= low && into <= high;
  } catch (const std::exception&) {
    return false;
  }
}

// Prints a browser caller's token (what a board's web page makes for each link).
int MakeToken(const std::vector<std::string>& args) {
  if (args.size() != 5 && args.size() != 6) return Usage();
  std::string error;
  const auto key = quill::LoadKeyFile(args[1], error);
  if (!key) {
    std::cerr << "qserver: " << error << "\n";
    return 1;
  }
  long long minutes = 0, seconds = 300;
  // A negative life makes a dead token, for trying out a board's page.
  if (!ReadNumber(args[4], 1, 1440, minutes) ||
      (args.size() == 6 && !ReadNumber(args[5], -86400, quill::kTokenLongestLife, seconds))) {
    std::cerr << "qserver: MINUTES is 1 to 1440; SECONDS at most " << quill::kTokenLongestLife
              << "\n";
    return 2;
  }
  unsigned char random[16];
  randombytes_buf(random, sizeof random);
  char nonce[33];
  sodium_bin2hex(nonce, sizeof nonce, random, sizeof random);
  const quill::WebToken token{args[2], args[3], static_cast<int>(minutes),
                              quill::UnixSecondsNow() + seconds, nonce};
  if (!quill::ReadWebToken(quill::SignWebToken(token, *key))) {
    std::cerr << "qserver: the tag or the user's name cannot go in a token\n";
    return 2;
  }
  std::cout << quill::SignWebToken(token, *key) << "\n";
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  if (quill::AnswerVersionOrHelp(args, "qserver", kHelp)) return 0;
  quill::StartSodium();
  if (!args.empty() && args[0] == "--new-key") {
    if (args.size() != 2) return Usage();
    std::string error;
    const std::string publicKey = quill::CreateKeyFile(args[1], error);
    if (publicKey.empty()) {
      std::cerr << "qserver: " << error << "\n";
      return 1;
    }
    std::cout << "server key = " << publicKey << "\n";
    return 0;
  }
  if (!args.empty() && args[0] == "--new-secret") {
    if (args.size() != 1) return Usage();
    const std::string secret = quill::NewSecret();
    const auto hash = quill::HashSecret(secret);
    char hex[65];
    sodium_bin2hex(hex, sizeof hex, hash.data(), hash.size());
    std::cout << "the board's secret (give it to the board's sysop; it is not kept): " << secret
              << "\nthe line for the board's entry: secret hash = " << hex << "\n";
    return 0;
  }
  if (!args.empty() && args[0] == "--token") return MakeToken(args);
  const bool checkOnly = !args.empty() && args[0] == "--check";
  const size_t rest = checkOnly ? 1 : 0;
  if (args.size() > rest + 1 || (args.size() == rest + 1 && args[rest].rfind("--", 0) == 0))
    return Usage();
  const std::string configPath = args.size() == rest + 1 ? args[rest] : kDefaultConfig;
  // Run as root on the configuration the service reads, the check looks at everything as the
  // service's user, who will open it.
  if (checkOnly && configPath == kDefaultConfig && quill::RunningAsRoot() &&
      quill::CurrentUserName() != kServiceUser) {
    std::string error;
    const int status = quill::RunAsUser(
        kServiceUser, [&] { return Serve(configPath, true); }, error);
    if (status >= 0) {
      std::cout << "(checked as " << kServiceUser << ", the user the service runs as)\n";
      return status;
    }
    std::cerr << "qserver: " << error << "; checked as root, who may open more than the "
              << "service\n";
  }
  return Serve(configPath, checkOnly);
}

namespace {

// Serves the configuration's boards, or (checkOnly) checks them and says what is wrong.
int Serve(const std::string& configPath, bool checkOnly) {
  quill::DoorServerSettings settings;
  if (!LoadConfig(configPath, settings.config)) return 1;
  bool anyConnector = false;
  for (const auto& board : settings.config.boards) anyConnector |= board.connectorKey.has_value();
  if (anyConnector) {
    std::string error;
    settings.serverKey = settings.config.keyFile.empty()
                             ? std::nullopt
                             : quill::LoadKeyFile(settings.config.keyFile, error);
    if (!settings.serverKey) {
      std::cerr << "qserver: a board takes the connector, so the server needs its key: "
                << (error.empty() ? "no key = line" : error) << "\n";
      return 1;
    }
  }
  settings.doorProgram = settings.config.door.empty()
                             ? quill::RunningProgramDirectory() + "/quillmoor"
                             : settings.config.door;
  if (!settings.config.webDirectory.empty()) {
    const std::string problem =
        settings.web.Load(settings.config.webDirectory, settings.config.fontFile.empty()
                                                            ? quill::DefaultFontFile(settings.config.webDirectory)
                                                            : settings.config.fontFile);
    if (!problem.empty()) {
      std::cerr << "qserver: the play page's files: " << problem << "\n";
      return 1;
    }
  }
  if (checkOnly) {
    quill::SetUpCheck check;
    check.configPath = configPath;
    check.doorProgram = settings.doorProgram;
    check.keyNeeded = anyConnector;
    check.unitWritable = ServiceWritableFolders();
    bool fault = false;
    for (const quill::SetUpFinding& finding : quill::CheckServerSetUp(settings.config, check)) {
      std::cerr << "qserver: " << (finding.warning ? "warning: " : "") << finding.text << "\n";
      fault = fault || !finding.warning;
    }
    if (fault) return 1;
    std::cout << configPath << ": " << settings.config.boards.size() << " boards, door "
              << settings.doorProgram << "\n";
    return 0;
  }
  settings.listeners = quill::InheritedListeners();
  if (settings.listeners.empty()) {
    for (const auto& address : settings.config.listen) {
      std::string error;
      const int fd = quill::ListenOn(address.host, address.port, error);
      if (fd < 0) {
        std::cerr << "qserver: cannot listen on " << error << "\n";
        return 1;
      }
      settings.listeners.push_back(fd);
    }
  }
  settings.log = LogLine;
  settings.clock = &serverClock;
  return quill::RunDoorServer(std::move(settings));
}

}  // namespace
