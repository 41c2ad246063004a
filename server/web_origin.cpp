// The Origin rule of the WebSocket entry (see web_origin.h).
#include "server/web_origin.h"

#include <algorithm>

#include "platform/text.h"

namespace quill {
namespace {

bool AllDigits(const std::string& text) {
  return !text.empty() && text.size() <= 5 &&
         text.find_first_not_of("0123456789") == std::string::npos;
}

// "host" and "port" of "host[:port]" ("[v6]" kept in brackets); false when it is not one.
bool SplitHost(const std::string& text, std::string& host, std::string& port) {
  const size_t bracket = text.rfind(']');
  const size_t colon = text.rfind(':');
  if (colon != std::string::npos && (bracket == std::string::npos || colon > bracket)) {
    host = text.substr(0, colon);
    port = text.substr(colon + 1);
    if (!AllDigits(port)) return false;
  } else {
    host = text;
    port.clear();
  }
  return !host.empty() && host.find_first_of(" /?#@") == std::string::npos;
}

}  // namespace

std::optional<std::string> NormalOrigin(const std::string& origin) {
  const std::string lower = LowerCase(Trimmed(origin));
  const size_t separator = lower.find("://");
  if (separator == std::string::npos) return std::nullopt;
  const std::string scheme = lower.substr(0, separator);
  if (scheme != "http" && scheme != "https") return std::nullopt;
  std::string host, port;
  if (!SplitHost(lower.substr(separator + 3), host, port)) return std::nullopt;
  if (port.empty()) port = scheme == "https" ? "443" : "80";
  return scheme + "://" + host + ":" + std::to_string(std::stoi(port));
}

bool OriginTaken(const std::string& origin, const std::string& host,
                 const std::vector<std::string>& listed) {
  const auto normal = NormalOrigin(origin);
  if (!normal) return false;
  if (std::any_of(listed.begin(), listed.end(), [&normal](const std::string& entry) {
        return NormalOrigin(entry) == normal;
      }))
    return true;
  // The request's own host: a Host without a port is the default port of the page's scheme.
  const std::string scheme = normal->substr(0, normal->find("://"));
  std::string ownHost, ownPort;
  if (!SplitHost(LowerCase(Trimmed(host)), ownHost, ownPort)) return false;
  if (ownPort.empty()) ownPort = scheme == "https" ? "443" : "80";
  return *normal == scheme + "://" + ownHost + ":" + std::to_string(std::stoi(ownPort));
}

}  // namespace quill
