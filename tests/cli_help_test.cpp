/*
 * Checks kelo-cli's help through RunCli, run in process with captured output and error streams.
 * The parameterized test gives each command --help or -h, sometimes after a file, a subcommand or
 * another option. It expects exit code 0, an empty error stream and only that command's Czech
 * usage. The second test requires the manual page to mention every command and option that appears
 * on the call lines of the general --help overview.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "TempFolder.h"
#include "cli/Commands.h"

namespace kelo {
namespace {

// One command line to run and the usage calls expected for it; similar, with two subcommands,
// expects one call for each.
struct HelpCase {
  std::vector<std::string> args;
  std::vector<std::string> usage;  // the calls printed, in order
};

class CommandHelpTest : public ::testing::TestWithParam<HelpCase> {};

// "--help" after a command is never taken for a file, a name or an option's
// value: the command's own usage goes to standard output and nothing runs.
TEST_P(CommandHelpTest, PrintsTheCommandsOwnUsageAndSucceeds) {
  const HelpCase& c = GetParam();
  std::ostringstream out, err;
  EXPECT_EQ(RunCli(c.args, out, err), 0);
  EXPECT_EQ(err.str(), "");
  const std::string text = out.str();
  std::size_t at = 0;
  for (const auto& call : c.usage) {
    // Searching from the previous match makes the calls appear in the listed order, and the two
    // trailing spaces require each call line to be followed by its indented description.
    at = text.find("Použití: kelo-cli " + call + "\n  ", at);
    EXPECT_NE(at, std::string::npos) << call << " in\n" << text;
  }
  // rfind at position 0 only tests whether the text starts with the usage word, so nothing may be
  // printed before it.
  EXPECT_EQ(text.rfind("Použití:", 0), 0u) << text;
  // Two newlines per call, one ending the usage line and one its description; for similar's two
  // calls that is exactly four, so any extra line fails.
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), static_cast<std::ptrdiff_t>(2 * c.usage.size())) << text;
}

INSTANTIATE_TEST_SUITE_P(
    Commands, CommandHelpTest,
    ::testing::Values(
        HelpCase{{"show", "--help"}, {"show SOUBOR.tab"}}, HelpCase{{"check", "-h"}, {"check SOUBOR.tab"}},
        HelpCase{{"unrated", "--help"}, {"unrated SOUBOR.tab"}},
        HelpCase{{"advice", "--help"}, {"advice SOUBOR.tab"}},
        HelpCase{{"implications", "--help"}, {"implications SOUBOR.tab"}},
        HelpCase{{"similar", "--help"}, {"similar objects SOUBOR.tab", "similar constructs SOUBOR.tab"}},
        HelpCase{{"similar", "objects", "--help"}, {"similar objects SOUBOR.tab", "similar constructs SOUBOR.tab"}},
        HelpCase{{"recommend", "x.tab", "--help"}, {"recommend SOUBOR.tab NÁZEV"}},
        HelpCase{{"report", "--help"}, {"report SOUBOR.tab NÁZEV VÝSTUP.pdf"}},
        HelpCase{{"export", "--help"}, {"export [--sep ';'] SOUBOR.tab VÝSTUP.csv|.xlsx|.txt|.xml"}},
        HelpCase{{"import", "--force", "--help"}, {"import [--force] [--scale MIN MAX] VSTUP VÝSTUP.tab"}},
        HelpCase{{"order", "--help"}, {"order SOUBOR.tab"}}, HelpCase{{"map", "--help"}, {"map SOUBOR.tab"}},
        HelpCase{{"stats", "--help"}, {"stats SOUBOR.tab"}}, HelpCase{{"distances", "--help"}, {"distances SOUBOR.tab"}},
        HelpCase{{"compare", "a.tab", "--help"}, {"compare PRVNÍ.tab DRUHÁ.tab"}},
        HelpCase{{"picture", "x.tab", "--help"},
                 {"picture SOUBOR.tab VÝSTUP.png|.svg|.pdf [--order similarity] [--map]"}},
        HelpCase{{"rename-object", "--help"}, {"rename-object SOUBOR.tab NÁZEV NOVÝ"}},
        HelpCase{{"remove-object", "--help"}, {"remove-object SOUBOR.tab NÁZEV"}},
        HelpCase{{"remove-construct", "--help"}, {"remove-construct SOUBOR.tab NÁZEV"}}));

// The manual page names every command and every option the overview lists.
TEST(ManualPageTest, NamesEveryCommandAndOption) {
  std::ostringstream out, err;
  ASSERT_EQ(RunCli({"--help"}, out, err), 0);
  std::string page = testing::ReadBytes(KELO_MANUAL_PAGE);
  ASSERT_FALSE(page.empty());
  // Undo the roff escapes so the page can be searched literally: backslash-hyphen becomes a hyphen
  // and font changes such as \fB or \fP are dropped.
  page = std::regex_replace(page, std::regex(R"(\\-)"), "-");
  page = std::regex_replace(page, std::regex(R"(\\f[BIRP])"), "");
  std::set<std::string> words;
  const std::regex option(R"(--[a-z]+)");
  std::string line;
  for (std::istringstream lines(out.str()); std::getline(lines, line);) {
    std::smatch call;
    // Only call lines count; the capture keeps the command and, for similar, its subcommand, so
    // "similar objects" must appear in the page as one phrase.
    if (!std::regex_search(line, call, std::regex(R"(kelo-cli ([a-z-]+( (objects|constructs))?))"))) continue;
    words.insert(call[1]);
    for (std::sregex_iterator found(line.begin(), line.end(), option), end; found != end; ++found)
      words.insert(found->str());
  }
  // Guards against the regexes matching nothing, which would let the loop below pass on an empty
  // set.
  EXPECT_GT(words.size(), 20u);
  for (const auto& word : words) EXPECT_NE(page.find(word), std::string::npos) << word;
}

}  // namespace
}  // namespace kelo
