/*
 * Finds kelo's helper programs beside the running executable and runs kelo-draw as a child whose
 * output is relayed. RunDrawingProgram builds the child's argument vector, makes two close-on-exec
 * pipes and spawns the child with their write ends as its standard output and error. It then
 * closes its own write ends, drains both pipes through PassOutput until each reaches end of file,
 * and only then waits for the exit status. Waiting before draining could leave the child blocked
 * on a full pipe.
 */
#include "cli/DrawingProgram.h"
#include "foundation/Filled.h"
#include "foundation/MessageLanguage.h"

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>
#include <vector>

// The spawned child gets this process's environment unchanged.
extern char** environ;

namespace kelo {
namespace {

namespace fs = std::filesystem;

// Both ends close on exec, so that the child holds only what it is given.
struct Pipe {
  // -1 marks a closed end; a failed pipe2 leaves both ends at -1, which ok() reports.
  int read = -1, write = -1;
  Pipe() {
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC) == 0) {
      read = ends[0];
      write = ends[1];
    }
  }
  // Closes whatever ends are still open, so every early return in RunDrawingProgram releases the
  // pipes.
  ~Pipe() {
    CloseWrite();
    if (read >= 0) ::close(read);
  }
  // Resetting to -1 makes a second call, and the destructor, skip the close.
  void CloseWrite() {
    if (write >= 0) ::close(write);
    write = -1;
  }
  bool ok() const { return read >= 0; }
};

// Reads both pipes to their ends together, so that a child filling one while
// we wait on the other cannot stall.
void PassOutput(Pipe& out, std::ostream& outStream, Pipe& err, std::ostream& errStream) {
  // Once a pipe is finished its fd becomes -1, which poll ignores.
  pollfd fds[2] = {{out.read, POLLIN, 0}, {err.read, POLLIN, 0}};
  std::ostream* streams[2] = {&outStream, &errStream};
  char buffer[1 << 14];
  // Counts pipes not yet finished; the loop ends when both have hit end of file or an error.
  int open = 2;
  while (open > 0) {
    if (::poll(fds, 2, -1) < 0) {
      if (errno == EINTR) continue;
      return;
    }
    for (int i = 0; i < 2; ++i) {
      // A hung-up pipe also sets revents, so its read returns 0 and the pipe is retired.
      if (fds[i].fd < 0 || fds[i].revents == 0) continue;
      const ssize_t n = ::read(fds[i].fd, buffer, sizeof buffer);
      if (n > 0) {
        streams[i]->write(buffer, n);
      } else if (n == 0 || errno != EINTR) {
        fds[i].fd = -1;
        --open;
      }
    }
  }
  outStream.flush();
  errStream.flush();
}

}  // namespace

// Resolves the running executable through Linux's /proc/self/exe and returns an empty path when
// that fails. With a folder of ../lib/kelo, /usr/bin/kelo-cli gives /usr/lib/kelo/NAME once
// normalized.
fs::path HelperProgramFile(const std::string& name) {
  std::error_code error;
  const fs::path self = fs::read_symlink("/proc/self/exe", error);
  if (error) return {};
  return (self.parent_path() / KELO_HELPER_FOLDER / name).lexically_normal();
}

int RunDrawingProgram(const std::string& command, const CliArgs& args, std::ostream& out, std::ostream& err) {
  const fs::path program = HelperProgramFile("kelo-draw");
  // Checking execute permission first yields the "not available" message instead of a spawn
  // failure.
  if (program.empty() || ::access(program.c_str(), X_OK) != 0) {
    Report(err, Filled(Translated("kelo-cli: příkaz %1 není v této sestavě k dispozici: chybí kreslicí program %2."),
                       command, program.empty() ? std::string("kelo-draw") : program.string()));
    return 1;
  }
  // kelo-draw's main skips argv[0] and takes the command from the next word.
  std::vector<std::string> words = {"kelo-draw", command};
  words.insert(words.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);

  Pipe childOut, childErr;
  const auto failed = [&] {
    Report(err, Filled(Translated("kelo-cli: kreslicí program %1 nelze spustit."), program.string()));
    return 1;
  };
  // The pipes are created first so that a failure to create them stops the command before anything
  // is spawned.
  if (!childOut.ok() || !childErr.ok()) return failed();
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // dup2 copies of the write ends become the child's fd 1 and 2; these copies do not carry
  // close-on-exec, so they survive the exec.
  posix_spawn_file_actions_adddup2(&actions, childOut.write, STDOUT_FILENO);
  posix_spawn_file_actions_adddup2(&actions, childErr.write, STDERR_FILENO);
  pid_t child = -1;
  const int spawned = ::posix_spawn(&child, program.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // posix_spawn reports failure through its return value, not errno.
  if (spawned != 0) return failed();
  // The child must be the last holder of the write ends, or the reads would never see end of file.
  childOut.CloseWrite();
  childErr.CloseWrite();
  PassOutput(childOut, out, childErr, err);
  int status = 0;
  // Retries the wait after EINTR; any other error is reported as a failure to start.
  while (::waitpid(child, &status, 0) < 0)
    if (errno != EINTR) return failed();
  // A normal exit passes its code through; a child killed by a signal becomes exit code 1.
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  Report(err, Filled(Translated("kelo-cli: kreslicí program %1 skončil chybou."), program.string()));
  return 1;
}

}  // namespace kelo
