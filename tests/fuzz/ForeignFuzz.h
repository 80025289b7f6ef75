#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "FuzzSupport.h"
#include "exchange/GridImport.h"
#include "exchange/GridSuiteXml.h"
#include "exchange/RepGridText.h"

// The property every reader of another tool's grid keeps: a failure names the
// file; what imports is a sound base (both copies agree, ratings within
// -100..100) that exports to GridSuite XML and, where its names allow, to
// OpenRepGrid text, and each file imports again to the same base.
namespace kelo::fuzz {

inline void CheckAgain(std::string_view what, const Result<std::string>& exported, ForeignFormat format,
                       const std::string& before, bool mustExport) {
  if (!exported && !mustExport) return;
  if (!exported) PropertyBroken("an imported base does not export", std::string(what) + ": " + exported.message());
  const auto again = ImportForeignBytes(format, *exported, std::string("again") +
                                                              (format == ForeignFormat::GridSuiteXml ? ".xml" : ".txt"));
  if (!again) PropertyBroken("an exported base does not import", std::string(what) + ": " + again.message());
  if (!again->notices.empty()) PropertyBroken("an exported base imports with notices", again->notices.front());
  if (Describe(again->base) != before)
    PropertyBroken("exported and imported again, the base differs", before + "\n---\n" + Describe(again->base));
}

inline int CheckForeignReader(ForeignFormat format, const char* fileName, const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const auto imported = ImportForeignBytes(format, input, fileName);
  if (!imported) {
    if (imported.message().find(fileName) == std::string::npos)
      PropertyBroken("a failure that does not name the file", imported.message());
    return 0;
  }
  const KnowledgeBase& base = imported->base;
  for (int o = 0; o < base.ObjectCount(); ++o)
    for (int k = 0; k < base.ConstructCount(); ++k) {
      const int v = base.ConstructValue(o, k);
      if (v != base.ObjectValue(o, k)) PropertyBroken("the two copies of a rating differ");
      if (v < -100 || v > 100) PropertyBroken("an imported rating outside -100..100", std::to_string(v));
    }
  const std::string before = Describe(base);
  CheckAgain("GridSuite XML", GridSuiteXmlFromBase(base, "out.xml"), ForeignFormat::GridSuiteXml, before, true);
  // OpenRepGrid text may refuse a name it cannot hold (a colon in a
  // construct's name, an element named like a block's end); what it writes
  // must come back.
  CheckAgain("OpenRepGrid text", RepGridTextFromBase(base, "out.txt"), ForeignFormat::RepGridText, before, false);
  return 0;
}

}  // namespace kelo::fuzz
