// qconnect's call: the board starts it exactly like the door (the door's configuration file,
// the node's drop file); it reads both with the door kit's readers, carries the caller to the
// door server over the connector's encrypted stream, and writes the drop file back with the
// minutes the door left him.
//
// The connector's own lines stand in the same configuration file, after the door's, as
// "name = value":
//   server = games.example.org:5130   the door server
//   board = MOOR                      this board's tag at the server
//   key = /bbs/doors/quillmoor/connector.key   this board's key (qconnect --new-key)
//   server key = base64               the server's public key, pinned (qserver --new-key)
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "server/connector_keys.h"

namespace quill {

struct Door;

struct ConnectorSettings {
  std::string host;
  int port = 0;
  std::string tag;
  std::string keyFile;
  std::optional<PublicKey> serverKey;
};

/// Reads the connector's lines of a configuration's remaining lines; "" or what is wrong.
std::string ReadConnectorSettings(const std::vector<std::string>& lines,
                                  ConnectorSettings& settings);

/// The whole call: start-up from `arguments` (the configuration's path), the stream, the drop
/// file written back. Ends through EndProcess on a fault of the board's files; returns the
/// exit status otherwise.
int RunConnector(Door& door, const std::vector<std::string>& arguments);

}  // namespace quill
