#include "game/start_game.h"

#include "doorkit/door.h"
#include "doorkit/end_session.h"
#include "doorkit/start_session.h"

namespace quill {

void StartGame(Door& door, const std::vector<std::string>& arguments) {
  door.caller.programName = "Quillmoor";
  door.caller.programVersion = " 2.07W";
  door.caller.keyboardTimeout = 240;
  StartSession(door, arguments);
  // Until the game is played here, the session waits for the sysop's key and ends.
  while (door.terminal != nullptr && door.terminal->PollKey() == 0) door.clock.SleepMillis(50);
  EndSession(door, "Y");
}

}  // namespace quill
