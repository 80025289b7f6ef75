#include <gtest/gtest.h>

#include "TempFolder.h"

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "cli/Commands.h"
#include "model/Cp1250.h"

namespace kelo {
namespace {

namespace fs = std::filesystem;
using testing::ReadBytes;
using testing::WriteBytes;

#ifdef KELO_REPORT_PDF
constexpr bool kReportAvailable = true;
#else
constexpr bool kReportAvailable = false;
#endif

// Five animals on three constructs, with two saved consultations.
class ConsultationCliTest : public testing::TempFolderTest {
 protected:
  void SetUp() override {
    TempFolderTest::SetUp();
    Write("zvirata.tab",
          "domácí\tdivoké\t60\t70\t100\t80\t-80\r\n"
          "chlupaté\tlysé\t100\t80\t100\t-50\t-100\r\n"
          "létá\tneletí\t-100\t-100\t-100\t-20\t-100\r\n");
    Write("zvirata.O", "kočka\r\nkůň\r\npes\r\nslepice\r\nžába\r\n");
    Write("zvirata.kon",
          "Mazlíček\r\n100\t100\t0\r\n100\t100\t0\r\n"
          "Nic\r\n0\t20\t-1\r\n100\t100\t100\r\n");
  }

  void Write(const std::string& name, std::string_view utf8) { WriteBytes(dir / name, *EncodeCp1250(utf8)); }
  std::string Grid() const { return (dir / "zvirata.tab").string(); }

  int Run(const std::vector<std::string>& args) {
    out.str("");
    err.str("");
    return RunCli(args, out, err);
  }

  std::ostringstream out, err;
};

TEST_F(ConsultationCliTest, RecommendPrintsTheThreeListsInTheWindowsOrder) {
  const std::string expected =
      "Doporučuji\t96  kočka\n"
      "Doporučuji\t96  kůň\n"
      "Doporučuji\t96  pes\n"
      "Doporučuji\t80  slepice\n"
      "Nedoporučuji\t-80  žába\n";
  for (const char* name : {"Mazlíček", "MAZLÍČEK", "mazlíček"}) {
    EXPECT_EQ(Run({"recommend", Grid(), name}), 0) << err.str();
    EXPECT_EQ(out.str(), expected) << name;
    EXPECT_EQ(err.str(), "");
  }
}

TEST_F(ConsultationCliTest, RecommendWithNothingWeightedAboveTwentyLeavesAllUndecided) {
  EXPECT_EQ(Run({"recommend", Grid(), "Nic"}), 0);
  EXPECT_EQ(out.str(),
            "Nerozhodnuto\t0  kočka\nNerozhodnuto\t0  kůň\nNerozhodnuto\t0  pes\n"
            "Nerozhodnuto\t0  slepice\nNerozhodnuto\t0  žába\n");
  EXPECT_NE(err.str().find("Žádný konstrukt nemá váhu nad 20"), std::string::npos) << err.str();
}

TEST_F(ConsultationCliTest, AConsultationNotSavedIsAnErrorNamingTheConsultationsFile) {
  for (const bool withFile : {true, false}) {
    if (!withFile) fs::remove(dir / "zvirata.kon");
    for (const char* command : {"recommend", "report"}) {
      std::vector<std::string> args = {command, Grid(), "Jaro"};
      if (std::string(command) == "report") args.push_back((dir / "jaro.pdf").string());
      EXPECT_EQ(Run(args), 1);
      EXPECT_EQ(out.str(), "");
      if (std::string(command) == "recommend" || kReportAvailable) {
        EXPECT_NE(err.str().find((dir / "zvirata.kon").string()), std::string::npos) << err.str();
        EXPECT_NE(err.str().find("„Jaro“"), std::string::npos) << err.str();
      }
      EXPECT_FALSE(fs::exists(dir / "jaro.pdf"));
    }
  }
}

TEST_F(ConsultationCliTest, WrongArgumentsShowTheUsage) {
  EXPECT_EQ(Run({"recommend", Grid()}), 2);
  EXPECT_NE(err.str().find("kelo-cli recommend SOUBOR.tab NÁZEV"), std::string::npos) << err.str();
  EXPECT_EQ(Run({"report", Grid(), "Mazlíček"}), 2);
  EXPECT_NE(err.str().find("výstupní soubor .pdf"), std::string::npos) << err.str();
}

TEST_F(ConsultationCliTest, ReportWritesAPdfOrSaysItIsNotAvailable) {
  const fs::path pdf = dir / "mazlicek.pdf";
  const int code = Run({"report", Grid(), "Mazlíček", pdf.string()});
#ifdef KELO_REPORT_PDF
  ASSERT_EQ(code, 0) << err.str();
  EXPECT_EQ(ReadBytes(pdf).substr(0, 5), "%PDF-");
  // A folder that does not exist cannot take the file.
  EXPECT_EQ(Run({"report", Grid(), "Mazlíček", (dir / "chybi" / "x.pdf").string()}), 1);
  EXPECT_NE(err.str().find("x.pdf"), std::string::npos) << err.str();
#else
  EXPECT_EQ(code, 1);
  EXPECT_NE(err.str().find("není v této sestavě k dispozici"), std::string::npos) << err.str();
  EXPECT_FALSE(fs::exists(pdf));
#endif
}

}  // namespace
}  // namespace kelo
