/*
 * Runs child programs by fork and exec, with no shell between, and waits for them to end. A
 * close-on-exec pipe tells the parent whether the exec took place: a successful exec closes it
 * empty, and a failed one leaves the child's errno in it. Companion programs are looked for in the
 * game folder, beside the running executable, then in the installed helper folder, in that order.
 * Process liveness is asked with signal 0.
 */
#include "platform/process.h"

#include <fcntl.h>
#include <limits.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>

namespace quill {
namespace {

std::string ExecutableDirectory() {
  char buffer[PATH_MAX];
  // readlink writes no terminating NUL, so only its returned length is used; without a slash the
  // folder is "".
  const ssize_t n = ::readlink("/proc/self/exe", buffer, sizeof buffer - 1);
  if (n <= 0) return "";
  std::string path(buffer, static_cast<size_t>(n));
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? "" : path.substr(0, slash);
}

}  // namespace

ProgramResult RunProgram(const std::string& program, const std::vector<std::string>& arguments,
                         const std::string& workingDirectory, bool quiet) {
  ProgramResult result;
  std::vector<char*> argv;
  // execv takes non-const pointers; they point into `program` and `arguments`, which outlive the
  // exec.
  argv.push_back(const_cast<char*>(program.c_str()));
  for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);

  // The child reports a failed exec through this pipe, so "could not start" differs from "failed".
  int failPipe[2];
  // With O_CLOEXEC a successful exec closes the write end, so the parent's read returns 0; a pipe
  // that cannot be made leaves `started` false.
  if (::pipe2(failPipe, O_CLOEXEC) != 0) return result;
  const pid_t pid = ::fork();
  if (pid < 0) {
    ::close(failPipe[0]);
    ::close(failPipe[1]);
    return result;
  }
  if (pid == 0) {
    ::close(failPipe[0]);
    ::signal(SIGPIPE, SIG_DFL);
    ::signal(SIGHUP, SIG_DFL);
    ::signal(SIGTERM, SIG_DFL);
    ::signal(SIGINT, SIG_DFL);
    if (quiet) {
      const int null = ::open("/dev/null", O_RDWR);
      if (null >= 0) {
        ::dup2(null, 0);
        ::dup2(null, 1);
        ::dup2(null, 2);
        // When /dev/null opened as 0, 1 or 2 it is one of the standard streams now and stays open.
        if (null > 2) ::close(null);
      }
    }
    // A working folder that cannot be entered is reported like a failed exec, so the caller sees
    // "not started".
    if (!workingDirectory.empty() && ::chdir(workingDirectory.c_str()) != 0) {
      const int code = errno;
      (void)!::write(failPipe[1], &code, sizeof code);
      ::_exit(127);
    }
    ::execv(program.c_str(), argv.data());
    const int code = errno;
    (void)!::write(failPipe[1], &code, sizeof code);
    ::_exit(127);
  }
  ::close(failPipe[1]);
  int childErrno = 0;
  ssize_t n;
  do {
    // Blocks until the child execs or exits, since either closes the write end; EINTR only
    // retries.
    n = ::read(failPipe[0], &childErrno, sizeof childErrno);
  } while (n < 0 && errno == EINTR);
  ::close(failPipe[0]);
  int status = 0;
  // The child is reaped even when its exec failed, so no zombie is left behind.
  while (::waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) return result;
  }
  if (n > 0) return result;  // exec failed
  result.started = true;
  // exit(3) gives 3; a child ended by a signal gives -1.
  result.exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return result;
}

bool IsExecutable(const std::string& path) { return !path.empty() && ::access(path.c_str(), X_OK) == 0; }

std::string FindCompanionProgram(const std::string& name, const std::string& gameDirectory) {
  // An empty game folder means the current one, "./name".
  const std::string inGame = (gameDirectory.empty() ? std::string(".") : gameDirectory) + "/" + name;
  if (IsExecutable(inGame)) return inGame;
  const std::string programDirectory = ExecutableDirectory();
  const std::string beside = programDirectory + "/" + name;
  if (IsExecutable(beside)) return beside;
  // An installed door lives in <prefix>/games and its helpers in <prefix>/lib/quillmoor, out of
  // every user's PATH; found relative to the door, so an unpacked copy of the package works too.
  const std::string installed = programDirectory + "/" + kInstalledHelperDirectory + "/" + name;
  if (IsExecutable(installed)) return installed;
  return "";
}

long CurrentProcessId() {
  return static_cast<long>(::getpid());
}

ProcessState ProcessStateOf(long id) {
  // Ids of 0 or below would reach process groups through kill, so they count as gone without
  // asking.
  if (id <= 0) return ProcessState::Gone;
  if (::kill(static_cast<pid_t>(id), 0) != 0 && errno == ESRCH) return ProcessState::Gone;
  return ProcessState::Alive;
}

}  // namespace quill
