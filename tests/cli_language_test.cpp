#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "ProgramRun.h"
#include "TempFolder.h"

namespace kelo {
namespace {

namespace fs = std::filesystem;

// The user's environment, alone: kelo-cli is started through env -i.
using Environment = std::vector<std::string>;
const Environment kEnglish = {"LANGUAGE=en"};
const Environment kEnglishLocale = {"LANG=en_US.UTF-8"};
const Environment kCzech = {"LANG=cs_CZ.UTF-8"};
const Environment kNothing = {};

struct Ran {
  int code = -1;
  std::string out, err;
};

class CliLanguageTest : public testing::TempFolderTest {
 protected:
  void SetUp() override {
    TempFolderTest::SetUp();
    for (const char* file : {"dovolena.tab", "dovolena.O", "dovolena.kon"})
      fs::copy_file(fs::path(KELO_EXAMPLES) / file, dir / file);
    // A grid whose lines the core refuses, each with its reason.
    testing::WriteBytes(dir / "bad.tab", "cheap\texpensive\t50\r\nbig\tsmall\t1\tx\r\n");
    testing::WriteBytes(dir / "bad.O", "A\r\nB\r\n");
  }

  // `{base}` in an argument stands for the copied sample base, `{bad}` for
  // the refused grid.
  Ran Run(const Environment& environment, std::vector<std::string> args) const {
    std::vector<std::string> words = {"-i"};
    words.insert(words.end(), environment.begin(), environment.end());
    words.push_back(KELO_CLI);
    for (auto& arg : args) {
      if (arg == "{base}") arg = (dir / "dovolena.tab").string();
      if (arg == "{bad}") arg = (dir / "bad.tab").string();
    }
    words.insert(words.end(), args.begin(), args.end());
    const fs::path out = dir / "out.txt", err = dir / "err.txt";
    Ran ran;
    ran.code = testing::WaitProgram(testing::StartProgram("/usr/bin/env", words, out, err));
    ran.out = testing::ReadBytes(out);
    ran.err = testing::ReadBytes(err);
    return ran;
  }
};

struct MessageCase {
  const char* what;
  std::vector<std::string> args;
  int code;
  std::string englishOut, englishErr;
  std::string czechOut, czechErr;
};

void PrintTo(const MessageCase& c, std::ostream* os) { *os << c.what; }

class CliMessagesTest : public CliLanguageTest, public ::testing::WithParamInterface<MessageCase> {};

// English when the environment asks for it; Czech, today's text, otherwise.
TEST_P(CliMessagesTest, FollowTheUsersLanguage) {
  const MessageCase& c = GetParam();
  const auto expect = [&](const Environment& environment, std::string out, std::string err) {
    for (auto* text : {&out, &err})
      for (const auto& [name, file] : {std::pair<std::string, std::string>{"{base}", "dovolena.tab"}, {"{bad}", "bad.tab"}})
        for (std::size_t at; (at = text->find(name)) != std::string::npos;)
          text->replace(at, name.size(), (dir / file).string());
    const Ran ran = Run(environment, c.args);
    const std::string said = environment.empty() ? "nothing set" : environment[0];
    EXPECT_EQ(ran.code, c.code) << c.what << ", " << said;
    EXPECT_EQ(ran.out, out) << c.what << ", " << said;
    EXPECT_EQ(ran.err, err) << c.what << ", " << said;
  };
  expect(kEnglish, c.englishOut, c.englishErr);
  expect(kEnglishLocale, c.englishOut, c.englishErr);
  expect(kCzech, c.czechOut, c.czechErr);
  expect(kNothing, c.czechOut, c.czechErr);
}

INSTANTIATE_TEST_SUITE_P(
    Commands, CliMessagesTest,
    ::testing::Values(
        MessageCase{"a command's help",
                    {"rename-object", "--help"},
                    0,
                    "Usage: kelo-cli rename-object FILE.tab NAME NEW\n  renames an object\n",
                    "",
                    "Použití: kelo-cli rename-object SOUBOR.tab NÁZEV NOVÝ\n  přejmenuje objekt\n",
                    ""},
        MessageCase{"a usage error",
                    {"show"},
                    2,
                    "",
                    "kelo-cli: command show needs exactly one .tab file\nUsage: kelo-cli show FILE.tab\n",
                    "",
                    "kelo-cli: příkaz show potřebuje právě jeden soubor .tab\nPoužití: kelo-cli show SOUBOR.tab\n"},
        MessageCase{"wrong arguments to a known command",
                    {"similar", "pairs", "x.tab"},
                    2,
                    "",
                    "kelo-cli: wrong arguments to command similar\nUsage: kelo-cli similar objects FILE.tab\n"
                    "Usage: kelo-cli similar constructs FILE.tab\n",
                    "",
                    "kelo-cli: nesprávné argumenty příkazu similar\nPoužití: kelo-cli similar objects SOUBOR.tab\n"
                    "Použití: kelo-cli similar constructs SOUBOR.tab\n"},
        MessageCase{"a blank new name refused",
                    {"rename-object", "{base}", "Bali", " "},
                    1,
                    "",
                    "The object name “ ” has spaces at the start or the end\n",
                    "",
                    "Název objektu „ “ má mezery na začátku nebo na konci\n"},
        MessageCase{"an empty new name refused",
                    {"rename-object", "{base}", "Bali", ""},
                    1,
                    "",
                    "The object name is empty\n",
                    "",
                    "Název objektu je prázdný\n"},
        MessageCase{"an object the base lacks",
                    {"remove-object", "{base}", "Atlantida"},
                    1,
                    "",
                    "{base}: there is no object “Atlantida” in the base.\n",
                    "",
                    "{base}: objekt „Atlantida“ v bázi není.\n"},
        MessageCase{"a grid's refused lines",
                    {"show", "{bad}"},
                    1,
                    "",
                    "{bad}, line 1: expected ratings of 2 objects, the line has 1\n"
                    "{bad}, line 2: value 2: 'x' is not a valid integer value\n",
                    "",
                    "{bad}, řádek 1: očekáváno hodnocení 2 objektů, řádek jich má 1\n"
                    "{bad}, řádek 2: hodnota 2: 'x' is not a valid integer value\n"},
        MessageCase{"a missing file",
                    {"show", "/nonexistent/base.tab"},
                    1,
                    "",
                    "Cannot open file /nonexistent/base.O (No such file or directory)\n",
                    "",
                    "Cannot open file /nonexistent/base.O (No such file or directory)\n"}),
    [](const ::testing::TestParamInfo<MessageCase>& info) { return "Case" + std::to_string(info.index); });

// The list of commands: only its first lines are fixed here, the rest is
// the table the help test checks.
TEST_F(CliLanguageTest, OverviewOfCommandsFollowsTheLanguage) {
  const Ran english = Run(kEnglish, {"--help"});
  EXPECT_EQ(english.code, 0);
  EXPECT_EQ(english.out.rfind("Usage:\n  kelo-cli show FILE.tab", 0), 0u) << english.out;
  EXPECT_NE(english.out.find("  lists the knowledge base's objects (O) and constructs (K)\n"), std::string::npos);
  const Ran czech = Run(kCzech, {"--help"});
  EXPECT_EQ(czech.out.rfind("Použití:\n  kelo-cli show SOUBOR.tab", 0), 0u) << czech.out;
  for (const Ran* ran : {&english, &czech})
    for (const char* czechOnly : {"á", "é", "í", "ř", "š", "ž", "ů"})
      EXPECT_EQ(ran == &english, ran->out.find(czechOnly) == std::string::npos) << czechOnly << " in\n" << ran->out;
}

// What scripts read is the same in every language, to the byte.
TEST_F(CliLanguageTest, OutputThatScriptsReadIsTheSameInEveryLanguage) {
  const std::vector<std::vector<std::string>> commands = {
      {"show", "{base}"}, {"order", "{base}"}, {"recommend", "{base}", "Rodinná dovolená u moře"}, {"stats", "{base}"},
      {"advice", "{base}"}, {"similar", "objects", "{base}"}};
  for (const auto& args : commands) {
    const Ran czech = Run(kCzech, args);
    ASSERT_EQ(czech.code, 0) << args[0] << czech.err;
    EXPECT_FALSE(czech.out.empty()) << args[0];
    for (const Environment& other : {kEnglish, kEnglishLocale, kNothing}) {
      const Ran ran = Run(other, args);
      EXPECT_EQ(ran.code, 0) << args[0];
      EXPECT_EQ(ran.out, czech.out) << args[0];
    }
  }
}

}  // namespace
}  // namespace kelo
