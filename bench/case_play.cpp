// Bytes a caller's line carries while a case is played: 300 scripted commands against a fake
// link, with every question answered as a caller would, and the time a 2400 bit/s modem needs
// for them (10 bits a byte). Usage: bench_case_play [DATA_DIR] (a directory with murder1.ans and
// alibi.ans, e.g. <build>/data; without one small stand-in pictures are used).
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "doorkit/door.h"
#include "fakes/fake_clock.h"
#include "game/game_state.h"
#include "game/panel.h"
#include "game/run_case.h"
#include "platform/detective_record.h"

namespace quill {
namespace {

// A caller who answers whatever the door last asked: Enter to a "Press (ENTER)", Y to a yes/no
// question, S when offered to select, any key after a title.
class AnsweringLink final : public Link {
 public:
  bool SendText(std::string_view bytes) override {
    sent.append(bytes);
    return true;
  }
  bool CharactersWaiting() override { return true; }
  int ReadCharacter() override {
    const struct {
      const char* prompt;
      char answer;
    } prompts[] = {{"ENTER", '\r'}, {"Y/N", 'Y'}, {"to select", 'S'}, {"Press any key", 'x'}};
    size_t latest = 0;
    char answer = '\r';
    for (const auto& p : prompts) {
      const size_t at = sent.rfind(p.prompt);
      if (at != std::string::npos && at + 1 > latest) {
        latest = at + 1;
        answer = p.answer;
      }
    }
    return static_cast<unsigned char>(answer);
  }
  void DiscardInput() override {}
  bool CarrierMissing() override { return false; }
  void ClosePort() override {}
  int Descriptor() const override { return -1; }

  std::string sent;
};

void WriteFile(const std::string& name, const std::string& bytes) {
  std::ofstream(name, std::ios::binary) << bytes;
}

// A house of rooms: outer walls, a wall grid with doorways, suspects and objects spread over it.
void PrepareCase(Game& game) {
  for (int x = 1; x <= kMapColumns; ++x) {
    for (int y = 1; y <= kMapRows; ++y) {
      const bool outer = x == 1 || x == kMapColumns || y == 1 || y == kMapRows;
      const bool inner = (x % 11 == 0 && y % 7 != 3) || (y % 7 == 0 && x % 11 != 5);
      game.houseMap.Set(x, y, outer || inner ? cell::kWall : cell::kFloor);
    }
  }
  game.houseMap.Set(28, 21, cell::kFloor);
  for (int i = 1; i <= 10; ++i) {
    game.houseMap.Set(4 + 5 * (i - 1), 3 + (i % 3) * 6, 10 + i);
    game.houseMap.Set(3 + 5 * (i - 1), 5 + (i % 3) * 6, 30 + i);
  }
  game.houseMap.Set(40, 17, cell::kMurderLocation);
  CaseData data;
  data.victim = 6;
  data.killer = 2;
  data.murderRoom = 5;
  data.murderWeapon = 4;
  for (int i = 1; i <= 10; ++i) {
    data.alibiPartner[i] = i % 10 + 1;
    data.alibiRoom[i] = i;
  }
  data.alibiPartner[2] = 0;
  data.alibiPartner[0] = 7;
  game.caseData = data;
  for (int r = 1; r <= 30; ++r) game.roomName[r] = "Room " + std::to_string(r);
  game.detX = 28;
  game.detY = 20;
  game.movesMade = 0;
  game.caseOver = false;
  game.record.caseNumber = " 1";
}

}  // namespace
}  // namespace quill

int main(int argc, char** argv) {
  using namespace quill;
  const std::filesystem::path data = argc > 1 ? std::filesystem::absolute(argv[1]) : "";
  char pattern[] = "/tmp/quill-bench-XXXXXX";
  const std::filesystem::path directory = mkdtemp(pattern);
  std::filesystem::current_path(directory);
  for (const char* name : {"murder1.ans", "murder2.ans", "alibi.ans", "player.ins"}) {
    if (!data.empty() && std::filesystem::exists(data / name)) {
      std::filesystem::copy_file(data / name, name);
    } else {
      WriteFile(name, std::string("\x1b[2J\x1b[1;1H") + std::string(1200, '#') + "\x1a");
    }
  }
  std::string registerBytes;
  for (int slot = 1; slot <= kMaxDetectives; ++slot) {
    registerBytes += EncodeDetective(FreeDetective());
  }
  WriteFile("user.qlr", registerBytes);

  FakeClock clock;
  Door door(clock);
  AnsweringLink link;
  door.link = &link;
  door.caller.ansiOn = -1;
  door.caller.colorOn = -1;
  door.caller.localDisplay = -1;
  door.caller.timeAllowed = 600;
  door.caller.timeLeft = 600;
  door.caller.keyboardTimeout = 600;
  door.caller.crLf = "\r\n";
  door.console.SetWindow(1, 23);
  Game game(door);
  game.record = NewDetective(OwnerKey("Bench Caller"), "Bench");
  game.recordNumber = 1;
  game.casesPerDay = 8;
  game.random.seed(2400);
  PrepareCase(game);
  DrawPanel(game);

  // The script: mostly moves in a wandering direction, with the other commands mixed in.
  const std::string moves = "12346789";
  std::mt19937 script(300);
  std::vector<size_t> bytes;
  std::vector<char> keys;
  const auto start = std::chrono::steady_clock::now();
  for (int turn = 0; turn < 300; ++turn) {
    char key = moves[script() % moves.size()];
    if (turn % 50 == 49)
      key = 'R';
    else if (turn % 40 == 39)
      key = 'C';
    else if (turn % 30 == 29)
      key = 'T';
    else if (turn % 75 == 74)
      key = 'S';
    else if (turn % 100 == 99)
      key = 'A';
    const size_t before = link.sent.size();
    if (PlayCommand(game, *FindCaseCommand(std::string(1, key)))) PrepareCase(game);
    bytes.push_back(link.sent.size() - before);
    keys.push_back(key);
  }
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

  std::vector<size_t> sorted = bytes;
  std::sort(sorted.begin(), sorted.end());
  const size_t median = sorted[sorted.size() / 2];
  const size_t maximum = sorted.back();
  size_t total = 0;
  for (size_t b : bytes) total += b;
  std::printf("commands played:            %zu\n", bytes.size());
  std::printf("bytes to the caller:        median %zu, maximum %zu, total %zu\n", median, maximum,
              total);
  std::vector<size_t> moveBytes;
  for (size_t i = 0; i < bytes.size(); ++i) {
    if (keys[i] >= '1' && keys[i] <= '9') moveBytes.push_back(bytes[i]);
  }
  std::sort(moveBytes.begin(), moveBytes.end());
  const size_t largest =
      static_cast<size_t>(std::max_element(bytes.begin(), bytes.end()) - bytes.begin());
  std::printf("largest command:            \"%c\"\n", keys[largest]);
  std::printf("move commands:              median %zu, maximum %zu bytes\n",
              moveBytes[moveBytes.size() / 2], moveBytes.back());
  std::printf("at 2400 bit/s:              median %.2f s, maximum %.2f s per command\n",
              median * 10.0 / 2400, maximum * 10.0 / 2400);
  std::printf("processor time of the door: %.3f ms per command\n", seconds * 1000 / bytes.size());
  std::filesystem::current_path("/");
  std::filesystem::remove_all(directory);
  return 0;
}
