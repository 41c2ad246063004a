// qserver, the door server: serves Quillmoor to the callers of many boards, each board with its
// own game directory, through rlogin and the connector (see door_server.h).
//
//   qserver [CONFIG]            serve (CONFIG: /etc/quillmoor/qserver.conf unless given)
//   qserver --check [CONFIG]    read the configuration and say what is wrong
//   qserver --new-key FILE      make the server's key; prints its public half for the boards
//   qserver --new-secret        a board's rlogin secret and the line of its hash
#include <sodium.h>

#include <cstdio>
#include <ctime>
#include <iostream>
#include <string>

#include "platform/directories.h"
#include "platform/files.h"
#include "platform/network.h"
#include "server/connector_keys.h"
#include "server/door_server.h"

namespace {

constexpr const char* kDefaultConfig = "/etc/quillmoor/qserver.conf";

void LogLine(const std::string& line) {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y-%m-%d %H:%M:%S", &local);
  // One write per line, flushed at once: the journal and a log file see whole lines.
  std::fprintf(stderr, "%s %s\n", stamp, line.c_str());
  std::fflush(stderr);
}

int Usage() {
  std::cerr << "usage: qserver [--check] [CONFIG] | --new-key FILE | --new-secret\n";
  return 2;
}

bool LoadConfig(const std::string& path, quill::ServerConfig& config) {
  std::string text;
  if (const int failed = quill::ReadWholeFile(path, text)) {
    std::cerr << "qserver: " << path << ": cannot be read (error " << failed << ")\n";
    return false;
  }
  const std::string problem = quill::ParseServerConfig(text, config);
  if (!problem.empty()) {
    std::cerr << "qserver: " << path << ": " << problem << "\n";
    return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  if (sodium_init() < 0) return 1;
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
  const bool checkOnly = !args.empty() && args[0] == "--check";
  const size_t rest = checkOnly ? 1 : 0;
  if (args.size() > rest + 1 || (args.size() == rest + 1 && args[rest].rfind("--", 0) == 0))
    return Usage();
  const std::string configPath = args.size() == rest + 1 ? args[rest] : kDefaultConfig;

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
  if (checkOnly) {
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
  return quill::RunDoorServer(std::move(settings));
}
