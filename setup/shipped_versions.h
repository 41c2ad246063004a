// The record of the installation data files as they were shipped ("shipped.sums" in the build's
// data folder): one line per file version, its SHA-256 and its name as sha256sum writes them,
// "#" starting a comment. `qsetup --update` replaces a game directory's file only when it is
// still one of these versions, so files a sysop has edited are kept.
#pragma once

#include <map>
#include <set>
#include <string>

namespace quill {

/// The name of the record in the data folder.
inline constexpr const char* kShippedSumsName = "shipped.sums";

/// Checksums of every shipped version, by file name.
using ShippedVersions = std::map<std::string, std::set<std::string>>;

/// Reads the record. Returns "" or the first line that is not "<64 hex digits>  <name>".
std::string ParseShippedVersions(const std::string& text, ShippedVersions& versions);

/// One record line: "<checksum>  <name>".
std::string ShippedLine(const std::string& checksum, const std::string& name);

}  // namespace quill
