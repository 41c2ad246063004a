/*
 * Reads and writes the record of shipped file checksums: the parser gathers each "<checksum>
 * <name>" line into a set of checksums per name and stops at the first bad line, and ShippedLine
 * writes a line in the same form, so it parses back.
 */
#include "setup/shipped_versions.h"

#include <sstream>

namespace quill {

std::string ParseShippedVersions(const std::string& text, ShippedVersions& versions) {
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    // Drops a carriage return so a record with DOS line ends still parses.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() || line[0] == '#') continue;
    const size_t blank = line.find(' ');
    const std::string checksum = line.substr(0, blank);
    // With no blank the search starts at the line's end, giving npos, so that line is refused as
    // bad.
    const size_t nameStart =
        line.find_first_not_of(' ', blank == std::string::npos ? line.size() : blank);
    const bool hex = checksum.size() == 64 &&
                     checksum.find_first_not_of("0123456789abcdef") == std::string::npos;
    if (!hex || nameStart == std::string::npos) return "bad line \"" + line + "\"";
    // A name listed twice with the same checksum keeps it once.
    versions[line.substr(nameStart)].insert(checksum);
  }
  return "";
}

std::string ShippedLine(const std::string& checksum, const std::string& name) {
  return checksum + "  " + name + "\n";
}

}  // namespace quill
