// A link layer under test on top of a fake caller's link: what the caller types goes in below,
// what the door reads comes out above.
#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "fakes/fake_clock.h"
#include "fakes/fake_link.h"

namespace quill {

template <class Layer>
struct LayeredLink {
  template <class... Options>
  explicit LayeredLink(Options... options) {
    auto fake = std::make_unique<FakeLink>(clock);
    raw = fake.get();
    link = std::make_unique<Layer>(std::move(fake), options...);
  }

  /// Everything the door can read, each received piece delivered before reading on.
  std::string ReadAll(const std::vector<std::string>& pieces) {
    std::string keys;
    for (const std::string& piece : pieces) {
      raw->Type(piece);
      while (link->CharactersWaiting()) keys += static_cast<char>(link->ReadCharacter());
    }
    return keys;
  }

  FakeClock clock;
  FakeLink* raw;
  std::unique_ptr<Layer> link;
};

}  // namespace quill
