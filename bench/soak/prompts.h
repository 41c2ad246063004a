// The prompts the soak's caller knows, recognised in what the door showed last.
#pragma once

#include <cstddef>
#include <string>

namespace quill::bench::soak {

// What the door waits for, judged from the last prompt it showed.
enum class Prompt { None, Instructions, Name, Selection, YesNo, SelectOffer, Enter, AnyKey };

struct Found {
  Prompt prompt = Prompt::None;
  size_t at = 0;
};

/// The last prompt in `text` and where it starts.
Found LastPrompt(const std::string& text);

/// Where a key was answered, for the slowest response's line ("a yes/no question").
std::string Where(Prompt prompt);

}  // namespace quill::bench::soak
