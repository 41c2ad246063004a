/*
 * Wraps getenv in a copied value, so an unset variable is told from an empty one.
 */
#include "platform/environment.h"

#include <cstdlib>

namespace quill {

std::optional<std::string> GetEnvironment(const std::string& name) {
  const char* value = std::getenv(name.c_str());
  if (value == nullptr) return std::nullopt;
  return std::string(value);
}

}  // namespace quill
