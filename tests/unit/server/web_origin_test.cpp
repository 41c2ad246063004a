// The Origin rule of the WebSocket entry: the request's own host and port, or a listed origin.
#include "server/web_origin.h"

#include <gtest/gtest.h>

namespace quill {
namespace {

TEST(WebOrigin, TakesThePagesOfTheRequestsOwnHostOrAListedOrigin) {
  // Listed origins are taken whatever Host the request names; the cases below show that a listed
  // origin still matches with its default port written out, but not under the other scheme.
  const std::vector<std::string> listed = {"https://bbs.example.org", "http://play.example:8080"};
  const struct {
    const char* origin;
    const char* host;
    bool taken;
  } kCases[] = {
      {"http://127.0.0.1:5130", "127.0.0.1:5130", true},
      {"https://moor.example", "moor.example", true},
      {"https://MOOR.example:443", "moor.example", true},
      {"http://moor.example", "moor.example:80", true},
      {"http://[::1]:5130", "[::1]:5130", true},
      {"https://evil.example", "127.0.0.1:5130", false},
      {"http://127.0.0.1:5131", "127.0.0.1:5130", false},  // another port is another site
      {"https://moor.example", "moor.example:80", false},
      {"http://moor.example.evil.example", "moor.example", false},
      {"null", "moor.example", false},
      {"file://", "moor.example", false},
      {"http://moor.example/path", "moor.example", false},
      {"http://user@moor.example", "moor.example", false},
      {"https://bbs.example.org", "127.0.0.1:5130", true},
      {"https://bbs.example.org:443", "127.0.0.1:5130", true},
      {"http://bbs.example.org", "127.0.0.1:5130", false},
      {"http://play.example:8080", "10.0.0.1", true},
  };
  for (const auto& c : kCases) {
    // Streaming origin and host names the failing row, since the loop shares one test.
    EXPECT_EQ(OriginTaken(c.origin, c.host, listed), c.taken) << c.origin << " at " << c.host;
  }
}

}  // namespace
}  // namespace quill
