#pragma once

#include <signal.h>
#include <unistd.h>

#include <cerrno>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>

#include "model/KnowledgeBase.h"

// Helpers shared by the fuzz targets: a private scratch folder for the files a
// reader must open by name, a canonical text of a knowledge base to compare
// two bases by, and the way a broken property is reported (an abort, which
// libFuzzer records as a crash with its input).
namespace kelo::fuzz {

// The readers are fuzzed through their bytes in memory. What only files show
// (the file read as its bytes are, locks, atomic saves, a refused import
// leaving the old base whole) is checked for every input a replay feeds, and
// for one input in kOnDiskEvery of a libFuzzer run, where the disk would
// otherwise set the pace.
inline constexpr unsigned kOnDiskEvery = 16;
inline bool everyInputOnDisk = false;

inline bool OnDiskToo() {
  static unsigned inputs = 0;
  return everyInputOnDisk || inputs++ % kOnDiskEvery == 0;
}

inline bool scratchMade = false;

inline std::filesystem::path ScratchRoot() {
  return std::filesystem::exists("/dev/shm") ? "/dev/shm" : std::filesystem::temp_directory_path();
}

// Folders of runs that are gone: a crash or a kill skips every cleanup, so
// the next run clears what they left.
inline void RemoveScratchOfEndedRuns(const std::filesystem::path& root) {
  const std::string prefix = "kelo-fuzz-";
  std::error_code error;
  for (std::filesystem::directory_iterator it(root, error), end; !error && it != end; it.increment(error)) {
    const std::string name = it->path().filename().string();
    if (name.rfind(prefix, 0) != 0 || name.size() == prefix.size()) continue;
    const std::string digits = name.substr(prefix.size());
    if (digits.find_first_not_of("0123456789") != std::string::npos) continue;
    const long pid = std::strtol(digits.c_str(), nullptr, 10);
    if (pid > 0 && ::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH) {
      std::error_code ignored;
      std::filesystem::remove_all(it->path(), ignored);
    }
  }
}

// One folder per process, in memory where the system offers it, so that a
// long run does not wear the disk; removed at exit and before a broken
// property aborts the run.
inline const std::filesystem::path& Scratch() {
  // Never destroyed: a static's destructor would run before the atexit
  // handler registered while it was made, leaving that handler no name.
  static const std::filesystem::path& folder = *new std::filesystem::path([] {
    const std::filesystem::path root = ScratchRoot();
    RemoveScratchOfEndedRuns(root);
    auto path = root / ("kelo-fuzz-" + std::to_string(::getpid()));
    std::filesystem::create_directories(path);
    scratchMade = true;
    std::atexit([] { std::error_code ignored; std::filesystem::remove_all(Scratch(), ignored); });
    return path;
  }());
  return folder;
}

inline void RemoveScratch() {
  std::error_code ignored;
  if (scratchMade) std::filesystem::remove_all(Scratch(), ignored);
}

inline void WriteFile(const std::filesystem::path& path, std::string_view bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

inline std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

[[noreturn]] inline void PropertyBroken(const char* what, const std::string& detail = {}) {
  std::fprintf(stderr, "Property broken: %s\n%s\n", what, detail.c_str());
  // An abort skips the atexit cleanup.
  RemoveScratch();
  std::abort();
}

// Every name, opposite and rating of both copies, in list order; two bases
// with the same text are the same base.
inline std::string Describe(const KnowledgeBase& base) {
  std::string text;
  for (int o = 0; o < base.O().size(); ++o) {
    text += "O\t" + base.O().name(o);
    // A cell nobody rated reads "-" so that it never passes for a rated 0.
    for (std::size_t k = 0; k < base.O()[o].Values.size(); ++k)
      text += '\t' + (base.IsRated(o, static_cast<int>(k)) ? std::to_string(base.ObjectValue(o, static_cast<int>(k))) : "-");
    text += '\n';
  }
  for (int k = 0; k < base.K().size(); ++k) {
    text += "K\t" + base.K().name(k) + '\t' + base.K()[k].Opposite;
    for (std::size_t o = 0; o < base.K()[k].Values.size(); ++o) text += '\t' + base.K()[k].Values.text(o);
    text += '\n';
  }
  return text;
}

}  // namespace kelo::fuzz
