// qconnect, the board's connector to a Quillmoor door server: started by the board exactly like
// the door (see connector_session.h).
//
//   qconnect CONFIG           carry the caller in the drop file CONFIG names to the server
//   qconnect --new-key FILE   make this board's connector key; prints its public half for the
//                             server's sysop
#include <iostream>

#include "doorkit/door.h"
#include "doorkit/process_end.h"
#include "platform/program_version.h"
#include "platform/replay_clock.h"
#include "server/connector_keys.h"
#include "server/connector_session.h"

namespace {

constexpr const char* kHelp =
    "usage: qconnect CONFIG           carry the caller in the drop file CONFIG names to the\n"
    "                                 door server (the board starts it like the door)\n"
    "       qconnect --new-key FILE   make this board's connector key; prints its public\n"
    "                                 half for the server's sysop\n"
    "       qconnect --version | --help\n"
    "See qconnect(6).\n";

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  if (quill::AnswerVersionOrHelp(args, "qconnect", kHelp)) return 0;
  if (!args.empty() && args[0] == "--new-key") {
    if (args.size() != 2) {
      std::cerr << kHelp;
      return 2;
    }
    std::string error;
    const std::string publicKey = quill::CreateKeyFile(args[1], error);
    if (publicKey.empty()) {
      std::cerr << "qconnect: " << error << "\n";
      return 1;
    }
    std::cout << "connector key = " << publicKey << "\n";
    return 0;
  }
  std::string clockFault;
  const std::unique_ptr<quill::Clock> clock = quill::OpenProgramClock(clockFault);
  if (!clock) {
    std::cerr << "qconnect: " << clockFault << "\n";
    return 1;
  }
  quill::Door door(*clock);
  try {
    return quill::RunConnector(door, args);
  } catch (const quill::ProcessEnd& end) {
    return end.exitStatus;
  }
}
