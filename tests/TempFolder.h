#pragma once

#include <gtest/gtest.h>

#include <stdlib.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace kelo::testing {

inline std::string ReadBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

inline void WriteBytes(const std::filesystem::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

// A new folder under the temporary folder, its name begun with `stem` and
// made unique, so that two build trees tested at once never share one.
// Empty when none can be made.
inline std::filesystem::path MakeScratchFolder(std::string stem) {
  for (char& c : stem)
    if (c == '/') c = '_';
  std::string pattern = (std::filesystem::temp_directory_path() / (stem + "-XXXXXX")).string();
  if (::mkdtemp(pattern.data()) == nullptr) return {};
  return pattern;
}

// A fresh folder per test, named after it, removed afterwards.
class TempFolderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
    dir = MakeScratchFolder(std::string("kelo-") + test->test_suite_name() + "-" + test->name());
    ASSERT_FALSE(dir.empty()) << "no scratch folder: " << std::strerror(errno);
  }
  void TearDown() override {
    if (!dir.empty()) std::filesystem::remove_all(dir);
  }

  std::filesystem::path dir;
};

}  // namespace kelo::testing
