// Build tool: makes the installation's data files from the readable sources in this folder.
//   make_data <source folder> <output folder>
// house1.plan, house2.plan -> murder1.ans, murder1.leg, plan1.ans, murder2.ans, murder2.leg,
// plan2.ans (a plan that does not make a playable house stops the build with its faults);
// open1.art, open2.art, alibi.art -> open1.ans, open2.ans, alibi.ans; player.ins copied with
// CR LF line ends; shipped.sums (the earlier shipped versions) -> shipped.sums with the
// checksums of the files just made added.
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "daily/ansi_art.h"
#include "daily/house.h"
#include "daily/house_plan.h"
#include "platform/sha256.h"
#include "setup/shipped_versions.h"

namespace {

// Reads the whole file as raw bytes, so a source's line ends reach the caller unchanged; returns
// false only when the file cannot be opened, and an empty file gives an empty text.
bool ReadText(const std::string& path, std::string& text) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream buffer;
  buffer << in.rdbuf();
  text = buffer.str();
  return true;
}

// Set by main before the first WriteBytes, which cuts this folder and one separator off each path
// to keep the bare file name.
std::string outputDirectory;
// Filled in the order the files are written, and read at the end to add the build's checksums to
// shipped.sums.
std::vector<std::pair<std::string, std::string>> made;  // name, checksum of each file made

// A file counts as made only once its bytes flush; with output "out", the path "out/murder1.ans"
// is recorded as "murder1.ans" with its SHA-256.
bool WriteBytes(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
  if (!out.flush()) return false;
  made.emplace_back(path.substr(outputDirectory.size() + 1), quill::Sha256Hex(bytes));
  return true;
}

// Drops every CR and puts one before each LF, so LF and CR LF sources both end up CR LF; a last
// line without an end gets one ("a\nb" gives "a\r\nb\r\n"), and empty text stays empty.
std::string WithCrLf(const std::string& text) {
  std::string result;
  for (char c : text) {
    if (c == '\r') continue;
    if (c == '\n') result += '\r';
    result += c;
  }
  if (!result.empty() && result.back() != '\n') result += "\r\n";
  return result;
}

// Returns 1 so that main can hand it straight back as the exit status.
int Fail(const std::string& what) {
  std::fprintf(stderr, "make_data: %s\n", what.c_str());
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) return Fail("usage: make_data <source folder> <output folder>");
  const std::string source = argv[1];
  const std::string output = argv[2];
  outputDirectory = output;
  std::string text;
  // Each plan is parsed, checked and rendered as a page before any of its files is written, so a
  // faulty plan writes none of its three files; files of an earlier house stay written.
  for (int house = 1; house <= 2; ++house) {
    const std::string planName = "house" + std::to_string(house) + ".plan";
    if (!ReadText(source + "/" + planName, text)) return Fail(planName + " cannot be read");
    quill::HousePlan plan;
    if (std::string fault = quill::ParsePlan(text, plan); !fault.empty()) {
      return Fail(planName + ": " + fault);
    }
    // Every fault is printed before the build stops, not just the first.
    const std::vector<std::string> faults = quill::CheckPlan(plan);
    for (const std::string& fault : faults)
      std::fprintf(stderr, "%s: %s\n", planName.c_str(), fault.c_str());
    if (!faults.empty()) return Fail(planName + " does not make a playable house");
    std::string planPage;
    if (std::string fault = quill::RenderHousePlanPage(plan, planPage); !fault.empty()) {
      return Fail(planName + ": " + fault);
    }
    const std::string stem = output + "/murder" + std::to_string(house);
    if (!WriteBytes(stem + ".ans", quill::RenderHousePicture(plan)) ||
        !WriteBytes(stem + ".leg", quill::FormatLegend(quill::LegendFromPlan(plan)))) {
      return Fail("cannot write " + stem + ".ans/.leg");
    }
    const std::string planPath = output + "/plan" + std::to_string(house) + ".ans";
    if (!WriteBytes(planPath, planPage)) return Fail("cannot write " + planPath);
  }
  // The screen templates are rendered only after both houses are done.
  for (const char* screen : {"open1", "open2", "alibi"}) {
    const std::string name = std::string(screen) + ".art";
    if (!ReadText(source + "/" + name, text)) return Fail(name + " cannot be read");
    std::string picture;
    if (std::string fault = quill::RenderScreenTemplate(text, picture); !fault.empty()) {
      return Fail(name + ": " + fault);
    }
    if (!WriteBytes(output + "/" + screen + ".ans", picture)) return Fail("cannot write " + name);
  }
  if (!ReadText(source + "/player.ins", text)) return Fail("player.ins cannot be read");
  if (!WriteBytes(output + "/player.ins", WithCrLf(text))) return Fail("cannot write player.ins");

  if (!ReadText(source + "/" + quill::kShippedSumsName, text)) {
    return Fail(std::string(quill::kShippedSumsName) + " cannot be read");
  }
  quill::ShippedVersions earlier;
  if (std::string fault = quill::ParseShippedVersions(text, earlier); !fault.empty()) {
    return Fail(std::string(quill::kShippedSumsName) + ": " + fault);
  }
  // The source record is kept as it stands, with a line end added when it lacks one; a checksum
  // already listed under the same file name is not added again.
  std::string record = text;
  if (!record.empty() && record.back() != '\n') record += '\n';
  record += "# The versions of this build.\n";
  for (const auto& [name, checksum] : made) {
    if (earlier[name].count(checksum) == 0) record += quill::ShippedLine(checksum, name);
  }
  // Written directly rather than through WriteBytes, so shipped.sums never lists its own checksum.
  std::ofstream out(output + "/" + quill::kShippedSumsName, std::ios::binary | std::ios::trunc);
  out << record;
  if (!out.flush()) return Fail(std::string("cannot write ") + quill::kShippedSumsName);
  return 0;
}
