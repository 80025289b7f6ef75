#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "TempFolder.h"
#include "analysis/BaseComparison.h"
#include "cli/Commands.h"
#include "editing/BaseDocument.h"

namespace kelo {
namespace {

namespace fs = std::filesystem;

const std::string kSample = std::string(KELO_EXAMPLES) + "/dovolena.tab";

// A base as its files hold it: object names in column order, then one line
// per construct ("name\topposite\tratings..."). ASCII only, so the same
// bytes in Windows-1250.
struct BaseText {
  std::vector<std::string> objects;
  std::vector<std::string> constructs;
};

void WriteBase(const fs::path& grid, const BaseText& base) {
  std::string names, lines;
  for (const auto& name : base.objects) names += name + "\r\n";
  for (const auto& line : base.constructs) lines += line + "\r\n";
  testing::WriteBytes(fs::path(grid).replace_extension(".O"), names);
  testing::WriteBytes(grid, lines);
}

struct CompareCase {
  const char* label;
  BaseText first, second;
  int code;
  // Standard output when the command succeeds, else standard error, with
  // FIRST and SECOND standing for the two files' paths.
  std::string expected;
};

class CompareCommandTest : public ::testing::TestWithParam<CompareCase> {
 protected:
  void SetUp() override {
    dir_ = testing::MakeScratchFolder(std::string("kelo-compare-") + GetParam().label);
    ASSERT_FALSE(dir_.empty());
  }
  void TearDown() override { fs::remove_all(dir_); }
  fs::path dir_;
};

std::string Replaced(std::string text, const std::string& what, const std::string& with) {
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + with.size()))
    text.replace(at, what.size(), with);
  return text;
}

TEST_P(CompareCommandTest, PrintsTheLinesWorkedByHand) {
  const CompareCase& c = GetParam();
  const fs::path first = dir_ / "prvni.tab", second = dir_ / "druha.tab";
  WriteBase(first, c.first);
  WriteBase(second, c.second);
  std::ostringstream out, err;
  EXPECT_EQ(RunCli({"compare", first.string(), second.string()}, out, err), c.code) << err.str();
  const std::string expected = Replaced(Replaced(c.expected, "FIRST", first.string()), "SECOND", second.string());
  EXPECT_EQ(c.code == 0 ? out.str() : err.str(), expected);
  EXPECT_EQ(c.code == 0 ? err.str() : out.str(), "");
}

// Each case shows one thing; similarities are 100 − (Σ|x ∓ y| · 0.5) / N,
// truncated, over the N shared objects.
INSTANTIATE_TEST_SUITE_P(
    Pairs, CompareCommandTest,
    ::testing::Values(
        // cheap: D = 40 → 95, shoda. loud: opposite throughout, kept direct
        // because the poles say so: D = 800 → 0, konflikt. warm has no
        // namesake: best is cheap, D = 340 → 57, kontrast. near equals
        // first's loud: 100, korespondence. sunny is 50 with everything
        // (D = R = 400 each time): the first, cheap, direct. Objects over
        // cheap and loud: A |0| + |200| → 50 and 100.00; D 40 + 200 → 40, 120.00.
        CompareCase{"kinds",
                    {{"A", "B", "C", "D"},
                     {"cheap\tdear\t100\t50\t-50\t-100", "loud\tquiet\t100\t100\t-100\t-100",
                      "warm\tcold\t100\t-100\t100\t-100"}},
                    {{"A", "B", "C", "D"},
                     {"cheap\tdear\t100\t50\t-50\t-60", "loud\tquiet\t-100\t-100\t100\t100",
                      "near\tfar\t100\t100\t-100\t-100", "sunny\trainy\t100\t-100\t-100\t100"}},
                    0,
                    "S\tshared objects\t4\nS\tonly in 1\t0\nS\tonly in 2\t0\n"
                    "S\tshoda\t2\nS\tkonflikt\t2\nS\tkorespondence\t1\nS\tkontrast\t2\n"
                    "C\t1\tcheap\tcheap\t95\tpřímý\tshoda\n"
                    "C\t1\tloud\tloud\t0\tpřímý\tkonflikt\n"
                    "C\t1\twarm\tcheap\t57\tpřímý\tkontrast\n"
                    "C\t2\tcheap\tcheap\t95\tpřímý\tshoda\n"
                    "C\t2\tloud\tloud\t0\tpřímý\tkonflikt\n"
                    "C\t2\tnear\tloud\t100\tpřímý\tkorespondence\n"
                    "C\t2\tsunny\tcheap\t50\tpřímý\tkontrast\n"
                    "O\tA\t50\t100.00\nO\tB\t50\t100.00\nO\tC\t50\t100.00\nO\tD\t40\t120.00\n"},
        // The poles swapped, and in other letter case: the same constructs
        // reversed. big against small: R = 10 → 98. Objects over both, the
        // second's ratings negated: A differs by 10 on one → 97, 5.00.
        CompareCase{"swapped_poles",
                    {{"A", "B", "C", "D"}, {"big\tsmall\t100\t50\t0\t-100", "hot\tcold\t80\t40\t-40\t-80"}},
                    {{"A", "B", "C", "D"}, {"Cold\tHOT\t-80\t-40\t40\t80", "small\tbig\t-90\t-50\t0\t100"}},
                    0,
                    "S\tshared objects\t4\nS\tonly in 1\t0\nS\tonly in 2\t0\n"
                    "S\tshoda\t4\nS\tkonflikt\t0\nS\tkorespondence\t0\nS\tkontrast\t0\n"
                    "C\t1\tbig\tsmall\t98\tobrácený\tshoda\n"
                    "C\t1\thot\tCold\t100\tobrácený\tshoda\n"
                    "C\t2\tCold\thot\t100\tobrácený\tshoda\n"
                    "C\t2\tsmall\tbig\t98\tobrácený\tshoda\n"
                    "O\tA\t97\t5.00\nO\tB\t100\t0.00\nO\tC\t100\t0.00\nO\tD\t100\t0.00\n"},
        // alpha is 100 with both of the second's constructs, reversed with
        // one and direct with three: the first in list order wins. No
        // construct is shared, so the objects have no numbers.
        CompareCase{"tie",
                    {{"A", "B", "C", "D"}, {"alpha\tbeta\t100\t100\t-100\t-100"}},
                    {{"A", "B", "C", "D"}, {"one\ttwo\t-100\t-100\t100\t100", "three\tfour\t100\t100\t-100\t-100"}},
                    0,
                    "S\tshared objects\t4\nS\tonly in 1\t0\nS\tonly in 2\t0\n"
                    "S\tshoda\t0\nS\tkonflikt\t0\nS\tkorespondence\t3\nS\tkontrast\t0\n"
                    "C\t1\talpha\tone\t100\tobrácený\tkorespondence\n"
                    "C\t2\tone\talpha\t100\tobrácený\tkorespondence\n"
                    "C\t2\tthree\talpha\t100\tpřímý\tkorespondence\n"
                    "O\tA\t\t\nO\tB\t\t\nO\tC\t\t\nO\tD\t\t\n"},
        // The second's names differ in letter case only and stand in
        // another column order: its ratings follow its names.
        CompareCase{"letter_case",
                    {{"Brno", "Kolin", "Praha", "Tabor"}, {"big\tsmall\t100\t50\t-50\t-100"}},
                    {{"praha", "BRNO", "TABOR", "kolin"}, {"BIG\tSmall\t-50\t100\t-100\t50"}},
                    0,
                    "S\tshared objects\t4\nS\tonly in 1\t0\nS\tonly in 2\t0\n"
                    "S\tshoda\t2\nS\tkonflikt\t0\nS\tkorespondence\t0\nS\tkontrast\t0\n"
                    "C\t1\tbig\tBIG\t100\tpřímý\tshoda\n"
                    "C\t2\tBIG\tbig\t100\tpřímý\tshoda\n"
                    "O\tBrno\t100\t0.00\nO\tKolin\t100\t0.00\nO\tPraha\t100\t0.00\nO\tTabor\t100\t0.00\n"},
        // Only B, C and D are in both: x over them (80 60 40 against 80 40
        // 60): D = 40 → 93. p over them (100 −100 100): D = 200 → 66.
        CompareCase{"objects_in_one_base",
                    {{"A", "B", "C", "D", "E"}, {"p\tq\t0\t100\t-100\t100\t0", "x\ty\t100\t80\t60\t40\t20"}},
                    {{"B", "C", "D", "F", "G"}, {"x\ty\t80\t40\t60\t0\t0"}},
                    0,
                    "S\tshared objects\t3\nS\tonly in 1\t2\nS\tonly in 2\t2\n"
                    "S\tshoda\t2\nS\tkonflikt\t0\nS\tkorespondence\t0\nS\tkontrast\t1\n"
                    "C\t1\tp\tx\t66\tpřímý\tkontrast\n"
                    "C\t1\tx\tx\t93\tpřímý\tshoda\n"
                    "C\t2\tx\tx\t93\tpřímý\tshoda\n"
                    "O\tB\t100\t0.00\nO\tC\t90\t20.00\nO\tD\t90\t20.00\n"},
        CompareCase{"one_shared_object",
                    {{"A", "B", "C", "D"}, {"x\ty\t100\t50\t0\t-50"}},
                    {{"a", "X", "Y", "Z"}, {"x\ty\t100\t50\t0\t-50"}},
                    1,
                    "FIRST a SECOND mají společných objektů 1: k porovnání jsou potřeba alespoň dva.\n"}),
    [](const auto& info) { return std::string(info.param.label); });

// A base against itself: every construct its own match at 100, every
// object unchanged.
TEST(CompareBasesTest, ABaseAgainstItselfAgreesEverywhere) {
  BaseDocument document;
  ASSERT_TRUE(document.Open(kSample, BaseParts::kGrid));
  const KnowledgeBase& base = document.Base();
  const BaseComparison comparison = CompareBases(base, base);
  ASSERT_EQ(comparison.Shared.size(), static_cast<std::size_t>(base.ObjectCount()));
  EXPECT_EQ(comparison.OnlyInFirst, 0);
  EXPECT_EQ(comparison.OnlyInSecond, 0);
  for (const auto* side : {&comparison.First, &comparison.Second}) {
    ASSERT_EQ(side->size(), static_cast<std::size_t>(base.ConstructCount()));
    for (std::size_t k = 0; k < side->size(); ++k) {
      const ConstructMatch& match = (*side)[k];
      EXPECT_EQ(match.Other, static_cast<int>(k));
      EXPECT_TRUE(match.Same);
      EXPECT_FALSE(match.Reversed);
      EXPECT_EQ(match.Similarity, 100);
      EXPECT_EQ(match.Kind, MatchKind::Consensus);
    }
  }
  for (const SharedObject& object : comparison.Shared) {
    EXPECT_EQ(object.First, object.Second);
    EXPECT_EQ(object.Similarity, 100);
    EXPECT_EQ(object.MeanChange, 0.0);
  }
  EXPECT_EQ(comparison.KindCounts()[0], 2 * base.ConstructCount());
}

// The command says the same of the sample: "shoda" at 100 on every C line,
// 100 and 0.00 on every O line.
TEST(CompareBasesTest, TheCommandOnTheSampleAgainstItself) {
  std::ostringstream out, err;
  ASSERT_EQ(RunCli({"compare", kSample, kSample}, out, err), 0) << err.str();
  std::istringstream lines(out.str());
  int constructs = 0, objects = 0;
  for (std::string line; std::getline(lines, line);) {
    if (line.rfind("C\t", 0) == 0) {
      ++constructs;
      EXPECT_NE(line.find("\t100\tpřímý\tshoda"), std::string::npos) << line;
    } else if (line.rfind("O\t", 0) == 0) {
      ++objects;
      EXPECT_EQ(line.substr(line.size() - 9), "\t100\t0.00") << line;
    }
  }
  EXPECT_GT(constructs, 0);
  EXPECT_GT(objects, 0);
}

// A file of the base that does not open is the one named, whichever of the
// two it is.
TEST(CompareBasesTest, AMissingBaseIsNamed) {
  const std::string missing = std::string(KELO_TEST_DATA) + "/nowhere/chybi.tab";
  for (const auto& args : {std::vector<std::string>{"compare", kSample, missing},
                           std::vector<std::string>{"compare", missing, kSample}}) {
    std::ostringstream out, err;
    EXPECT_EQ(RunCli(args, out, err), 1);
    EXPECT_NE(err.str().find(std::string(KELO_TEST_DATA) + "/nowhere/chybi."), std::string::npos) << err.str();
    EXPECT_EQ(out.str(), "");
  }
}

}  // namespace
}  // namespace kelo
