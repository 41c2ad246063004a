// qserver --check: what the configuration names, looked at as the server will use it. Reading the
// configuration finds what is written wrong; this finds a set-up that reads well and serves
// nobody: a door that is no program, a board's game directory that is missing, was not made by
// qsetup or cannot be written, a guest book that cannot be kept, a key that cannot be read. Each
// is named with the file and line that sets it. Warnings name what may still work: a listening
// address another program holds, a folder the service's unit may not write.
#pragma once

#include <string>
#include <vector>

#include "server/server_config.h"

namespace quill {

struct SetUpFinding {
  bool warning = false;  ///< a warning: the server may still serve
  std::string text;
};

/// What the check is given besides the configuration.
struct SetUpCheck {
  std::string configPath;                 ///< the configuration's own file, for its lines
  std::string doorProgram;                ///< the door the server will start
  bool keyNeeded = false;                 ///< a board takes the connector
  bool checkListen = true;                ///< false when the service manager hands the sockets
  std::vector<std::string> unitWritable;  ///< the folders the service's unit may write
};

/// Every fault and warning of the set-up, faults first in the order of the configuration.
std::vector<SetUpFinding> CheckServerSetUp(const ServerConfig& config, const SetUpCheck& check);

/// The folders the service's unit may write: its own ReadWritePaths= and StateDirectory= (under
/// /var/lib) in `unitText` and in each drop-in's text.
std::vector<std::string> UnitWritableFolders(const std::string& unitText,
                                             const std::vector<std::string>& dropInTexts);

}  // namespace quill
