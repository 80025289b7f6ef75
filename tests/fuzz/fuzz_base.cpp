// The grid file with its object-name file. An input is the grid file's bytes,
// then the marker line, then the object-name file's bytes (no marker: no
// object-name file). Properties: a base that loads, saved, loads again to the
// same base with the same bytes on disk; a failed load leaves the base passed
// in as it was.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "FuzzSupport.h"
#include "model/BaseFiles.h"

namespace {

constexpr std::string_view kMarker = "\n====O====\n";

// A base already open in the window when the user opens the fuzzed files.
const kelo::KnowledgeBase& Previous() {
  static const kelo::KnowledgeBase base = [] {
    kelo::KnowledgeBase b;
    for (const char* name : {"Brno", "Ostrava", "Zlín"})
      if (!b.AddNewObject(name)) kelo::fuzz::PropertyBroken("previous base");
    if (!b.AddNewConstruct("velké", "malé")) kelo::fuzz::PropertyBroken("previous base");
    b.SetValue(-40, 1, 0);
    return b;
  }();
  return base;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace kelo;
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const auto& folder = fuzz::Scratch();
  const auto grid = folder / "f.tab", objects = folder / "f.O";
  const auto at = input.find(kMarker);
  fuzz::WriteFile(grid, input.substr(0, at));
  std::error_code ignored;
  std::filesystem::remove(objects, ignored);
  if (at != std::string_view::npos) fuzz::WriteFile(objects, input.substr(at + kMarker.size()));

  KnowledgeBase base = Previous();
  const std::string before = fuzz::Describe(base);
  if (auto loaded = LoadBase(grid, base); !loaded) {
    if (fuzz::Describe(base) != before) fuzz::PropertyBroken("a failed load changed the base", loaded.message());
    if (loaded.message().empty()) fuzz::PropertyBroken("a failed load without a message");
    return 0;
  }
  for (int o = 0; o < base.O().size(); ++o)
    for (int k = 0; k < base.K().size(); ++k)
      if (base.ObjectValue(o, k) != base.ConstructValue(o, k)) fuzz::PropertyBroken("the two copies differ");

  const auto savedGrid = folder / "g.tab";
  if (auto saved = SaveBase(base, savedGrid); !saved) fuzz::PropertyBroken("a loaded base does not save", saved.message());
  KnowledgeBase again;
  if (auto reloaded = LoadBase(savedGrid, again); !reloaded)
    fuzz::PropertyBroken("a saved base does not load", reloaded.message());
  if (fuzz::Describe(again) != fuzz::Describe(base))
    fuzz::PropertyBroken("saved and loaded again, the base differs", fuzz::Describe(base) + "---\n" + fuzz::Describe(again));
  return 0;
}
