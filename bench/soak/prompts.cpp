/*
 * Works out which prompt the door showed last by finding the latest place where each known prompt
 * text appears; Where gives the phrase the report prints for a prompt.
 */
#include "bench/soak/prompts.h"

#include <utility>

namespace quill::bench::soak {

Found LastPrompt(const std::string& text) {
  static const std::pair<const char*, Prompt> kPrompts[] = {
      {"Enter the name of your Detective:", Prompt::Name},
      {"Selection:", Prompt::Selection},
      {"Y/N)", Prompt::YesNo},
      {"to select", Prompt::SelectOffer},
      {"Do you select:", Prompt::SelectOffer},
      {"ENTER) to Continue", Prompt::Enter},
      {"Press any key", Prompt::AnyKey},
  };
  Found found;
  for (const auto& [needle, prompt] : kPrompts) {
    const size_t at = text.rfind(needle);
    // The prompt that starts later wins; on a tie, the entry further down the table wins.
    if (at != std::string::npos && (found.prompt == Prompt::None || at >= found.at)) {
      found = {prompt, at};
    }
  }
  // A Y/N prompt that starts less than 40 bytes after the last "instructions?" is that question:
  // "instructions?" at 100 and "Y/N)" at 130 give 140 > 130.
  if (found.prompt == Prompt::YesNo && text.rfind("instructions?") != std::string::npos &&
      text.rfind("instructions?") + 40 > found.at)
    found.prompt = Prompt::Instructions;
  return found;
}

std::string Where(Prompt prompt) {
  switch (prompt) {
    case Prompt::Instructions:
      return "the instructions question";
    case Prompt::Name:
      return "the detective's name";
    case Prompt::Selection:
      return "Selection:";
    case Prompt::YesNo:
      return "a yes/no question";
    case Prompt::SelectOffer:
      return "an offer to select";
    case Prompt::Enter:
      return "a pause";
    case Prompt::AnyKey:
      return "a press-any-key";
    case Prompt::None:
      break;
  }
  return "a silent pause";
}

}  // namespace quill::bench::soak
