// Each bad file of the tables in tests/data/bad/ through `kelo-cli check`: the
// exit code 1 and exactly the message of its row, naming file and line. The
// main window's open is held to the same rows in bad_input_window_test.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "BadInputTable.h"
#include "cli/Commands.h"

namespace kelo {
namespace {

const std::string kBad = std::string(KELO_TEST_DATA) + "/bad";

struct Case {
  std::string table;
  testing::BadInputRow row;
};

std::ostream& operator<<(std::ostream& os, const Case& c) { return os << c.table << ": " << c.row.gridFile; }

std::vector<Case> AllRows() {
  std::vector<Case> cases;
  for (const char* table : {"base.tsv", "consultations.tsv"})
    for (auto& row : testing::ReadBadInputTable(kBad + "/" + table)) cases.push_back({table, std::move(row)});
  return cases;
}

class BadInputThroughCheck : public ::testing::TestWithParam<Case> {};

TEST_P(BadInputThroughCheck, GivesTheMessageOfItsRow) {
  const auto& row = GetParam().row;
  std::ostringstream out, err;
  EXPECT_EQ(RunCli({"check", kBad + "/" + row.gridFile}, out, err), 1);
  EXPECT_EQ(out.str(), "");
  EXPECT_EQ(err.str(), row.Message(kBad) + "\n");
}

TEST(BadInputTables, HaveRowsForEveryFormat) {
  EXPECT_GE(testing::ReadBadInputTable(kBad + "/base.tsv").size(), 10u);
  EXPECT_GE(testing::ReadBadInputTable(kBad + "/consultations.tsv").size(), 3u);
}

INSTANTIATE_TEST_SUITE_P(Tables, BadInputThroughCheck, ::testing::ValuesIn(AllRows()), [](const auto& info) {
  std::string name = info.param.row.gridFile.substr(0, info.param.row.gridFile.find('.'));
  return name;
});

}  // namespace
}  // namespace kelo
