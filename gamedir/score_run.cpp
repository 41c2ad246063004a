#include "gamedir/score_run.h"

#include "platform/files.h"
#include "platform/locked_file.h"
#include "platform/process.h"

namespace quill {

ScoreRun RunScoreProgram(const GameDirectory& directory, std::string_view holder) {
  ScoreRun run;
  auto fail = [&run](int error, const char* name) {
    run.error = error;
    run.errorFile = name;
    return run;
  };
  LockedFile handOver;
  if (const int error =
          handOver.Open(directory.ScoreLock(), LockMode::Exclusive, true, kScoreLockFile);
      error != 0)
    return fail(error, kScoreLockFile);
  handOver.NoteHolder(holder);  // only for the log of a node kept waiting
  // qscore leaves its work file behind; a missing one is nothing to remove.
  if (const int error = DeleteFile(directory.ScoreFile());
      error != 0 && error != error::kFileNotFound)
    return fail(error, kScoreFile);
  // Only its presence matters, to the qscore started next.
  if (const int error = RewriteFile(directory.SwapMark(), "Quillmoor\r\n", Durability::Scratch);
      error != 0)
    return fail(error, kSwapMarkFile);
  const std::string program = FindCompanionProgram("qscore", directory.Folder());
  if (!program.empty()) {
    // qscore builds the Hall of Fame of the directory it is started in.
    const ProgramResult result = RunProgram(program, {}, directory.Folder(), true);
    run.started = result.started;
    run.exitStatus = result.exitStatus;
  }
  if (run.started && run.exitStatus == 0 && ReadWholeFile(directory.ScorePage(), run.page) == 0) {
    run.built = true;
    return run;
  }
  run.page.clear();
  DeleteFile(directory.ScorePage());
  // A qscore that never got to its work (ended by a signal, or missing) leaves the hand-over
  // behind; the next qscore must not find it.
  DeleteFile(directory.SwapMark());
  return run;
}

}  // namespace quill
