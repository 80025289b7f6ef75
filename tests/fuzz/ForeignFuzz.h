#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "ExportFuzz.h"
#include "FuzzSupport.h"
#include "exchange/GridImport.h"
#include "exchange/GridSuiteXml.h"
#include "exchange/RepGridText.h"

// The property every reader of another tool's grid keeps: a failure names the
// file; what imports is a sound base (both copies agree, ratings within
// -100..100) that every export gives back (CheckEveryExport).
namespace kelo::fuzz {

inline int CheckForeignReader(ForeignFormat format, const char* fileName, const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const bool onDisk = OnDiskToo();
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
  CheckEveryExport(base, onDisk);
  return 0;
}

}  // namespace kelo::fuzz
