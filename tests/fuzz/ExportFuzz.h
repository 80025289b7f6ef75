#pragma once

#include <sstream>
#include <string>
#include <string_view>

#include "FuzzSupport.h"
#include "cli/Commands.h"
#include "exchange/ForeignGrid.h"
#include "exchange/GridCsv.h"
#include "exchange/GridImport.h"
#include "exchange/GridSuiteXml.h"
#include "exchange/GridXlsx.h"
#include "exchange/RepGridText.h"
#include "model/BaseFiles.h"

// What every import target checks of a base it imported: each export (CSV
// with a comma and with a semicolon, OpenRepGrid text, GridSuite XML, the
// workbook) imports again to the same base, and the base saved is one
// `check` calls sound. The workbook and `check` need files: they run for the
// inputs that go on disk too.
namespace kelo::fuzz {

inline void CheckAgain(std::string_view what, const Result<std::string>& exported, ForeignFormat format,
                       const char* fileName, const std::string& before, bool mustExport) {
  if (!exported && !mustExport) return;
  if (!exported) PropertyBroken("an imported base does not export", std::string(what) + ": " + exported.message());
  const auto again = ImportForeignBytes(format, *exported, fileName);
  if (!again) PropertyBroken("an exported base does not import", std::string(what) + ": " + again.message());
  // The only notice an exported base may bring back is that of its holes.
  const std::size_t holes = again->base.UnratedCount();
  for (const std::string& notice : again->notices)
    if (holes == 0 || notice != UnratedNotice(holes)) PropertyBroken("an exported base imports with notices", notice);
  if (Describe(again->base) != before)
    PropertyBroken("exported and imported again, the base differs",
                   std::string(what) + "\n" + before + "\n---\n" + Describe(again->base));
}

inline void CheckSoundOnDisk(const KnowledgeBase& base, const std::string& before) {
  const auto dir = Scratch() / "exports";
  std::error_code ignored;
  std::filesystem::remove_all(dir, ignored);
  std::filesystem::create_directories(dir);
  const auto workbook = dir / "out.xlsx";
  if (auto s = ExportGridXlsx(base, workbook); !s) PropertyBroken("an imported base does not export", "workbook: " + s.message());
  CheckAgain("workbook", ReadFile(workbook), ForeignFormat::RepGridXlsx, "again.xlsx", before, true);
  if (auto s = SaveBase(base, dir / "b.tab"); !s) PropertyBroken("an imported base does not save", s.message());
  std::ostringstream out, err;
  if (RunCli({"check", (dir / "b.tab").string()}, out, err) != 0)
    PropertyBroken("an imported base is not sound", err.str());
}

inline void CheckEveryExport(const KnowledgeBase& base, bool onDisk) {
  const std::string before = Describe(base);
  if (auto s = foreign::CheckExportable(base, "out"); !s) PropertyBroken("the exports refuse an imported base", s.message());
  for (const char separator : {',', ';'}) {
    const std::string csv = GridToCsv(base, separator);
    const auto again = GridFromCsv(csv, "again.csv");
    if (!again) PropertyBroken("an exported CSV does not import", std::string(1, separator) + ": " + again.message());
    if (Describe(*again) != before)
      PropertyBroken("exported to CSV and imported again, the base differs", before + "\n---\n" + Describe(*again));
  }
  CheckAgain("GridSuite XML", GridSuiteXmlFromBase(base, "out.xml"), ForeignFormat::GridSuiteXml, "again.xml", before,
             true);
  // OpenRepGrid text may refuse a name it cannot hold (a colon in a
  // construct's name, an element named like a block's end); what it writes
  // must come back.
  CheckAgain("OpenRepGrid text", RepGridTextFromBase(base, "out.txt"), ForeignFormat::RepGridText, "again.txt", before,
             false);
  if (onDisk) CheckSoundOnDisk(base, before);
}

}  // namespace kelo::fuzz
