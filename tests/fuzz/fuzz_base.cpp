// The grid file with its object-name file. An input is the grid file's bytes,
// then the marker line, then the object-name file's bytes (no marker: no
// object-name file). Properties: a base that loads, saved, loads again to the
// same base, and saved again gives the same bytes; a failed load leaves the
// base passed in as it was. On disk too: the files read as their bytes do,
// and a save writes those bytes.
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

void CheckOnDisk(const kelo::BaseBytes& files, const kelo::Status& loaded, const kelo::KnowledgeBase& base) {
  using namespace kelo;
  const auto objects = CompanionFileName(files.gridFile, kObjectNamesSuffix);
  fuzz::WriteFile(files.gridFile, files.grid);
  std::error_code ignored;
  std::filesystem::remove(objects, ignored);
  if (files.objectNames) fuzz::WriteFile(objects, *files.objectNames);

  KnowledgeBase fromDisk = Previous();
  const Status status = LoadBase(files.gridFile, fromDisk);
  if (status.ok() != loaded.ok() || status.message() != loaded.message())
    fuzz::PropertyBroken("the files and their bytes read differently", status.message() + "---\n" + loaded.message());
  if (fuzz::Describe(fromDisk) != fuzz::Describe(base)) fuzz::PropertyBroken("the files and their bytes give other bases");
  if (!status) return;
  const auto savedGrid = files.gridFile.parent_path() / "g.tab";
  if (auto saved = SaveBase(fromDisk, savedGrid); !saved) fuzz::PropertyBroken("a loaded base does not save", saved.message());
  const auto bytes = BaseToBytes(fromDisk, savedGrid);
  if (!bytes || fuzz::ReadFile(savedGrid) != bytes->grid ||
      fuzz::ReadFile(CompanionFileName(savedGrid, kObjectNamesSuffix)) != bytes->objectNames)
    fuzz::PropertyBroken("a save wrote other bytes than the base's");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace kelo;
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const auto at = input.find(kMarker);
  BaseBytes files{fuzz::Scratch() / "f.tab", std::string(input.substr(0, at)), std::nullopt};
  if (at != std::string_view::npos) files.objectNames = std::string(input.substr(at + kMarker.size()));

  KnowledgeBase base = Previous();
  const std::string before = fuzz::Describe(base);
  const Status loaded = LoadBaseFromBytes(files, base);
  if (fuzz::OnDiskToo()) CheckOnDisk(files, loaded, base);
  if (!loaded) {
    if (fuzz::Describe(base) != before) fuzz::PropertyBroken("a failed load changed the base", loaded.message());
    if (loaded.message().empty()) fuzz::PropertyBroken("a failed load without a message");
    return 0;
  }
  for (int o = 0; o < base.O().size(); ++o)
    for (int k = 0; k < base.K().size(); ++k)
      if (base.ObjectValue(o, k) != base.ConstructValue(o, k)) fuzz::PropertyBroken("the two copies differ");

  const auto saved = BaseToBytes(base, files.gridFile.parent_path() / "g.tab");
  if (!saved) fuzz::PropertyBroken("a loaded base does not save", saved.message());
  KnowledgeBase again;
  if (auto reloaded = LoadBaseFromBytes(*saved, again); !reloaded)
    fuzz::PropertyBroken("a saved base does not load", reloaded.message());
  if (fuzz::Describe(again) != fuzz::Describe(base))
    fuzz::PropertyBroken("saved and loaded again, the base differs", fuzz::Describe(base) + "---\n" + fuzz::Describe(again));
  const auto savedAgain = BaseToBytes(again, saved->gridFile);
  if (!savedAgain || savedAgain->grid != saved->grid || savedAgain->objectNames != saved->objectNames)
    fuzz::PropertyBroken("saved twice, the bytes differ");
  return 0;
}
