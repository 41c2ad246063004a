#include "game/score_run.h"

#include "platform/files.h"
#include "platform/locked_file.h"
#include "platform/process.h"

namespace quill {

ScoreRun RunScoreProgram(std::string_view holder) {
  ScoreRun run;
  auto fail = [&run](int error, const char* name) {
    run.error = error;
    run.errorFile = name;
    return run;
  };
  LockedFile handOver;
  if (const int error = handOver.Open("score.lck", LockMode::Exclusive, true); error != 0)
    return fail(error, "score.lck");
  handOver.NoteHolder(holder);  // only for the log of a node kept waiting
  // qscore leaves its work file behind; a missing one is nothing to remove.
  if (const int error = DeleteFile("score.fil"); error != 0 && error != error::kFileNotFound)
    return fail(error, "score.fil");
  // Only its presence matters, to the qscore started next.
  if (const int error = RewriteFile("swap.$", "Quillmoor\r\n", Durability::Scratch); error != 0)
    return fail(error, "swap.$");
  const std::string program = FindCompanionProgram("qscore", "");
  if (!program.empty()) {
    const ProgramResult result = RunProgram(program, {}, "", true);
    run.started = result.started;
    run.exitStatus = result.exitStatus;
  }
  if (run.started && run.exitStatus == 0 && ReadWholeFile("score.txt", run.page) == 0) {
    run.built = true;
    return run;
  }
  run.page.clear();
  DeleteFile("score.txt");
  // A qscore that never got to its work (ended by a signal, or missing) leaves the hand-over
  // behind; the next qscore must not find it.
  DeleteFile("swap.$");
  return run;
}

}  // namespace quill
