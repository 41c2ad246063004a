// The play page's files, read once when the server starts and served from memory: the page
// (the same for every board, at /TAG/), its script and style, the terminal component (xterm.js,
// kept in the tree) and the terminal's font, under /web/ (the font as /web/font, whatever its
// kind, so that the page need not know which the server was given). Nothing else is served: no listing,
// no name from the request ever becomes a path.
#pragma once

#include <map>
#include <string>

#include "server/server_config.h"
#include "server/web_protocol.h"

namespace quill {

struct WebFile {
  std::string type;  ///< its Content-Type
  std::string body;
  std::string gzipped;  ///< the same, compressed, when a NAME.gz lies beside it ("" if not)
};

/// The terminal's font when the configuration names none: the page's own cut of DejaVu Sans Mono
/// (font/quillmoor-mono.woff2 in `webDirectory`: the characters the game sends, a twelfth of the
/// whole font's bytes); without it Debian's DejaVu Sans Mono as WOFF2 (fonts-dejavu-web) when it
/// is installed, else the TrueType file (fonts-dejavu-core).
std::string DefaultFontFile(const std::string& webDirectory);

class WebFiles {
 public:
  /// Reads the page's files from `directory` and the font (TrueType, OpenType, WOFF or WOFF2,
  /// by its name's ending) from `fontFile`, served as /web/font; "" or what is missing.
  std::string Load(const std::string& directory, const std::string& fontFile);
  /// The file served as /web/`name`, or nullptr.
  const WebFile* Find(const std::string& name) const;
  /// Sets a file (what Load does for each; tests give their own).
  void Put(const std::string& name, WebFile file) { files_[name] = std::move(file); }

 private:
  std::map<std::string, WebFile> files_;
};

/// The answer to a browser's request that is not a WebSocket opening: the page of a board that
/// takes browser callers, one of the page's files, or an error.
std::string AnswerPageRequest(const HttpRequest& request, const WebFiles& files,
                              const ServerConfig& config);

/// The tag of "/TAG/socket", or "" when the path is not a board's socket.
std::string SocketBoardTag(const std::string& path);

/// Whether the board takes callers from the browser: they come with tokens signed by its
/// connector key, or as guests with a name and PIN when it keeps a guest book.
bool TakesWebCallers(const BoardEntry& board);

}  // namespace quill
