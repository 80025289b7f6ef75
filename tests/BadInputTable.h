#pragma once

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace kelo::testing {

// One bad file of a table in tests/data/bad/ and the whole message it must
// give, line by line, in order.
struct BadInputRow {
  std::string gridFile;                // the grid file name, opened or checked
  std::vector<std::string> lines;      // "@" stands for the file's folder
  // The message with `folder` put in for "@", lines joined by '\n'.
  std::string Message(const std::string& folder) const {
    std::string text;
    for (const auto& line : lines) {
      if (!text.empty()) text += '\n';
      for (char c : line) {
        if (c == '@') text += folder;
        else text += c;
      }
    }
    return text;
  }
};

// Reads a table: "grid file TAB message line" per line, '#' lines ignored;
// the lines of one file gather into one row.
inline std::vector<BadInputRow> ReadBadInputTable(const std::filesystem::path& table) {
  std::vector<BadInputRow> rows;
  std::ifstream in(table);
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    const auto tab = line.find('\t');
    if (tab == std::string::npos) continue;
    const std::string file = line.substr(0, tab);
    if (rows.empty() || rows.back().gridFile != file) rows.push_back({file, {}});
    rows.back().lines.push_back(line.substr(tab + 1));
  }
  return rows;
}

// The files of the base a grid file belongs to that exist beside it.
inline std::vector<std::string> BaseFileNames(const std::filesystem::path& folder, const std::string& gridFile) {
  const std::string stem = std::filesystem::path(gridFile).stem().string();
  std::vector<std::string> names;
  for (const char* suffix : {".tab", ".O", ".kon", ".imp"})
    if (std::filesystem::exists(folder / (stem + suffix))) names.push_back(stem + suffix);
  return names;
}

}  // namespace kelo::testing
