#pragma once

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <string>
#include <vector>

namespace kelo::testing {

// In a child process: standard output on `out`, standard error to the file
// `err`, then `program` with `args` in its place.
[[noreturn]] inline void ExecWithOutput(const char* program, const std::vector<std::string>& args, int out,
                                        const std::filesystem::path& err) {
  const int e = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (out < 0 || e < 0 || ::dup2(out, 1) < 0 || ::dup2(e, 2) < 0) ::_exit(126);
  std::vector<char*> argv{const_cast<char*>(program)};
  for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  ::execv(program, argv.data());
  ::_exit(127);
}

// Starts `program` with `args`, its standard output and error going to the
// files given, without waiting for it.
inline pid_t StartProgram(const char* program, const std::vector<std::string>& args, const std::filesystem::path& out,
                          const std::filesystem::path& err) {
  const pid_t child = ::fork();
  if (child == 0) ExecWithOutput(program, args, ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644), err);
  return child;
}

// The same with standard output on the open descriptor `out` (a pipe, a
// device).
inline pid_t StartProgram(const char* program, const std::vector<std::string>& args, int out,
                          const std::filesystem::path& err) {
  const pid_t child = ::fork();
  if (child == 0) ExecWithOutput(program, args, out, err);
  return child;
}

// The program's exit code; -1 when a signal ended it.
inline int WaitProgram(pid_t child) {
  int status = 0;
  while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace kelo::testing
