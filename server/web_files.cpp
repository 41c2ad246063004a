// Serving the play page (see web_files.h).
#include "server/web_files.h"

#include "platform/files.h"

namespace quill {
namespace {

struct Served {
  const char* name;  ///< under /web/ (and in the page's folder)
  const char* type;
};

constexpr Served kServed[] = {
    {"index.html", "text/html; charset=utf-8"},
    {"quillmoor.js", "text/javascript; charset=utf-8"},
    {"quillmoor.css", "text/css; charset=utf-8"},
    {"vendor/xterm.js", "text/javascript; charset=utf-8"},
    {"vendor/xterm.css", "text/css; charset=utf-8"},
    {"vendor/addon-fit.js", "text/javascript; charset=utf-8"},
    {"favicon.ico", "image/x-icon"},
};
constexpr const char* kFontName = "font";

// A font's Content-Type by its file name's ending (browsers read all four).
const char* FontType(const std::string& path) {
  if (path.ends_with(".woff2")) return "font/woff2";
  if (path.ends_with(".woff")) return "font/woff";
  if (path.ends_with(".otf")) return "font/otf";
  return "font/ttf";
}

// The page: its own scripts only, its socket on the same server; the link's token never leaves
// in a Referer.
constexpr const char* kPageHeaders =
    "Content-Security-Policy: default-src 'self'; style-src 'self' 'unsafe-inline'; "
    "connect-src 'self' ws: wss:; frame-ancestors 'none'\r\n"
    "Referrer-Policy: no-referrer\r\nCache-Control: no-store\r\n";

std::string ErrorPage(int status, const std::string& text) {
  return HttpResponse(status, "text/plain; charset=utf-8", text + "\n");
}

std::string Serve(const HttpRequest& request, const WebFile& file, const std::string& headers) {
  const bool gzip =
      !file.gzipped.empty() && request.Header("accept-encoding").find("gzip") != std::string::npos;
  std::string extra = headers + "Vary: Accept-Encoding\r\n";
  if (gzip) extra += "Content-Encoding: gzip\r\n";
  return HttpResponse(200, file.type, gzip ? file.gzipped : file.body, extra);
}

}  // namespace

std::string DefaultFontFile(const std::string& webDirectory) {
  const std::string own = webDirectory + "/font/quillmoor-mono.woff2";
  if (CheckRegularFile(own) == 0) return own;
  const std::string woff2 = "/usr/share/fonts/woff2/dejavu/DejaVuSansMono.woff2";
  const std::string trueType = "/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf";
  return CheckRegularFile(woff2) == 0 ? woff2 : trueType;
}

std::string WebFiles::Load(const std::string& directory, const std::string& fontFile) {
  for (const Served& served : kServed) {
    WebFile file;
    file.type = served.type;
    const std::string path = directory + "/" + served.name;
    if (ReadWholeFile(path, file.body) != 0) return path + " cannot be read";
    if (ReadWholeFile(path + ".gz", file.gzipped) != 0) file.gzipped.clear();
    files_[served.name] = std::move(file);
  }
  WebFile font;
  font.type = FontType(fontFile);
  if (ReadWholeFile(fontFile, font.body) != 0) return fontFile + " cannot be read";
  if (ReadWholeFile(fontFile + ".gz", font.gzipped) != 0) font.gzipped.clear();
  files_[kFontName] = std::move(font);
  return "";
}

const WebFile* WebFiles::Find(const std::string& name) const {
  const auto it = files_.find(name);
  return it == files_.end() ? nullptr : &it->second;
}

bool TakesWebCallers(const BoardEntry& board) {
  return board.connectorKey.has_value() || !board.guestBook.empty();
}

std::string SocketBoardTag(const std::string& path) {
  constexpr std::string_view kSocket = "/socket";
  if (path.size() < 2 + kSocket.size() || !path.ends_with(kSocket)) return "";
  const std::string tag = path.substr(1, path.size() - 1 - kSocket.size());
  return tag.find('/') == std::string::npos ? tag : "";
}

namespace {
// What a GET would answer; a HEAD's answer is the same without its body.
std::string AnswerGet(const HttpRequest& request, const WebFiles& files,
                      const ServerConfig& config);
}  // namespace

std::string AnswerPageRequest(const HttpRequest& request, const WebFiles& files,
                              const ServerConfig& config) {
  if (request.method == "HEAD") {
    std::string answer = AnswerGet(request, files, config);
    const size_t end = answer.find("\r\n\r\n");
    if (end != std::string::npos) answer.resize(end + 4);
    return answer;
  }
  if (request.method != "GET") {
    return HttpResponse(405, "text/plain; charset=utf-8", "Only GET and HEAD are served here.\n",
                        "Allow: GET, HEAD\r\n");
  }
  return AnswerGet(request, files, config);
}

namespace {

// The most a news file may hold to be served: the game writes far less.
constexpr size_t kMostNewsFileBytes = 1024 * 1024;

std::string AnswerNewsFile(const HttpRequest& request, const BoardEntry& board,
                           const std::string& asked) {
  static const std::pair<const char*, const char*> kNewsFiles[] = {
      {"index.html", "text/html; charset=utf-8"},
      {"news.atom", "application/atom+xml; charset=utf-8"},
      {"points.svg", "image/svg+xml"},
  };
  const std::string name = asked.empty() ? "index.html" : asked;
  for (const auto& [known, type] : kNewsFiles) {
    if (name != known) continue;
    WebFile file;
    file.type = type;
    if (ReadTextFile(board.gameDirectory + "/web/" + known, file.body, kMostNewsFileBytes) != 0)
      return ErrorPage(404, "No news yet.");
    return Serve(request, file, "Cache-Control: max-age=60\r\n");
  }
  return ErrorPage(404, "Not found.");
}

std::string AnswerGet(const HttpRequest& request, const WebFiles& files,
                      const ServerConfig& config) {
  const std::string& path = request.path;
  // Browsers ask for the board's little picture at the root.
  if (path == "/favicon.ico") {
    const WebFile* icon = files.Find("favicon.ico");
    if (icon == nullptr) return ErrorPage(404, "Not found.");
    return Serve(request, *icon, "Cache-Control: max-age=86400\r\n");
  }
  if (path.starts_with("/web/")) {
    const std::string name = path.substr(5);
    // index.html is served only as a board's page.
    const WebFile* file = name == "index.html" ? nullptr : files.Find(name);
    if (file == nullptr) return ErrorPage(404, "Not found.");
    return Serve(request, *file, "Cache-Control: max-age=86400\r\n");
  }
  // "/TAG/" is the board's page; "/TAG" leads there.
  const size_t slash = path.find('/', 1);
  const std::string tag = path.substr(1, slash == std::string::npos ? slash : slash - 1);
  const BoardEntry* board = tag.empty() ? nullptr : config.FindBoard(tag);
  const std::string rest = slash == std::string::npos ? "" : path.substr(slash + 1);
  if (board == nullptr || !TakesWebCallers(*board)) return ErrorPage(404, "Not found.");
  // The board's news page, feed and picture (the folder "web" of its game directory): only
  // these three names; no name from the request ever becomes a path.
  if (rest.starts_with("news/")) return AnswerNewsFile(request, *board, rest.substr(5));
  if (!rest.empty() && rest != "guests" && rest != "return") return ErrorPage(404, "Not found.");
  // The page asks whether the board takes guests before it offers its guest form.
  if (rest == "guests") {
    if (board->guestBook.empty()) return ErrorPage(404, "This board takes no guests.");
    return HttpResponse(200, "text/plain; charset=utf-8", "Guests are welcome.\n",
                        "Cache-Control: no-store\r\n");
  }
  // The board's own address, which the page offers when a visit ends or is refused.
  if (rest == "return") {
    if (board->returnUrl.empty()) return ErrorPage(404, "This board names no address.");
    return HttpResponse(200, "text/plain; charset=utf-8", board->returnUrl,
                        "Cache-Control: no-store\r\n");
  }
  if (slash == std::string::npos) {
    return HttpResponse(
        301, "text/plain; charset=utf-8", "",
        "Location: " + tag + "/" + (request.query.empty() ? "" : "?" + request.query) + "\r\n");
  }
  const WebFile* page = files.Find("index.html");
  if (page == nullptr) return ErrorPage(404, "Not found.");
  return Serve(request, *page, kPageHeaders);
}

}  // namespace
}  // namespace quill
