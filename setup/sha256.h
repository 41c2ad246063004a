// SHA-256 of a file's bytes, written as sha256sum writes it (64 lower-case hex digits), so a
// sysop can compare the record of shipped files with his own files by hand.
#pragma once

#include <string>
#include <string_view>

namespace quill {

std::string Sha256Hex(std::string_view bytes);

}  // namespace quill
