// Which pages may open a board's WebSocket: a browser names the page that opens a socket in its
// Origin header, and a page of another site must not drive a caller's game (it could play with
// the token of a link it got hold of, or keep the guest desk busy from every visitor's browser).
// An Origin is taken when its host and port are the request's own (the Host header, or the host a
// trusted proxy forwards), or when the configuration's "web origins =" lists it; a request
// without Origin is no browser's and passes.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace quill {

/// "scheme://host:port" in lower case, the port written out (80 for http, 443 for https);
/// nothing when `origin` is not of that shape (an opaque "null" among them).
std::optional<std::string> NormalOrigin(const std::string& origin);

/// Whether a socket request from the page `origin` is taken: `host` is the request's own host
/// ("host" or "host:port", as the Host header gives it); `listed` are the configured origins.
bool OriginTaken(const std::string& origin, const std::string& host,
                 const std::vector<std::string>& listed);

}  // namespace quill
