// The CSV import. An input is the CSV file's bytes. Properties: reading the
// bytes and reading the file agree; every refusal names the file; a refused
// import creates nothing and leaves a base already there byte for byte; what
// imports exports and imports again to the same base and the same CSV bytes.
#include <cstddef>
#include <cstdint>
#include <map>
#include <sstream>
#include <string>
#include <string_view>

#include "FuzzSupport.h"
#include "cli/ExchangeCommands.h"
#include "model/BaseFiles.h"
#include "exchange/GridCsv.h"

namespace {

namespace stdfs = std::filesystem;

std::map<std::string, std::string> Folder(const stdfs::path& dir) {
  std::map<std::string, std::string> files;
  for (const auto& entry : stdfs::directory_iterator(dir)) {
    std::ifstream in(entry.path(), std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    files[entry.path().filename().string()] = bytes.str();
  }
  return files;
}

// A base standing where the import goes, with a consultation of its own.
void PlaceExistingBase(const stdfs::path& dir) {
  stdfs::remove_all(dir);
  stdfs::create_directories(dir);
  kelo::fuzz::WriteFile(dir / "b.tab", "velk\xE9\tmal\xE9\t50\t-10\r\n");
  kelo::fuzz::WriteFile(dir / "b.O", "Brno\r\nOstrava\r\n");
  kelo::fuzz::WriteFile(dir / "b.kon", "L\xE9to\r\n100\r\n50\r\n");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace kelo;
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const auto& folder = fuzz::Scratch();
  const auto csv = folder / "in.csv";
  fuzz::WriteFile(csv, input);

  const auto fromFile = ImportGridCsv(csv);
  if (!fromFile && fromFile.message().find(csv.string()) == std::string::npos)
    fuzz::PropertyBroken("a refusal does not name the file", fromFile.message());
  // A NUL ends a text file where it stands; the bytes alone have no such end.
  if (input.find('\0') == std::string_view::npos) {
    const auto fromBytes = GridFromCsv(input, csv);
    if (fromBytes.ok() != fromFile.ok())
      fuzz::PropertyBroken("the bytes and the file read differently",
                           fromBytes.ok() ? fromFile.message() : fromBytes.message());
    if (fromBytes && fuzz::Describe(*fromBytes) != fuzz::Describe(*fromFile))
      fuzz::PropertyBroken("the bytes and the file give different bases");
    if (!fromBytes && fromBytes.message() != fromFile.message())
      fuzz::PropertyBroken("the bytes and the file are refused differently",
                           fromBytes.message() + "---\n" + fromFile.message());
  }

  // The import as kelo-cli runs it, over a base already there.
  const auto target = folder / "t";
  PlaceExistingBase(target);
  const auto before = Folder(target);
  std::ostringstream out, err;
  const int code = ImportCommand(csv, target / "b.tab", true, out, err);
  if ((code == 0) != fromFile.ok()) fuzz::PropertyBroken("kelo-cli import and the reader disagree", err.str());
  if (code != 0) {
    if (Folder(target) != before) fuzz::PropertyBroken("a refused import changed the files", err.str());
    if (err.str().find(csv.string()) == std::string::npos) fuzz::PropertyBroken("a refusal does not name the file", err.str());
    return 0;
  }
  KnowledgeBase saved;
  if (auto loaded = LoadBase(target / "b.tab", saved); !loaded)
    fuzz::PropertyBroken("an imported base does not open", loaded.message());
  if (fuzz::Describe(saved) != fuzz::Describe(*fromFile)) fuzz::PropertyBroken("the saved base is not the one imported");
  if (stdfs::exists(target / "b.kon")) fuzz::PropertyBroken("the old base's consultations stayed");

  const std::string exported = GridToCsv(*fromFile);
  const auto again = GridFromCsv(exported, csv);
  if (!again) fuzz::PropertyBroken("an export does not import", again.message());
  if (fuzz::Describe(*again) != fuzz::Describe(*fromFile))
    fuzz::PropertyBroken("exported and imported again, the base differs");
  if (GridToCsv(*again) != exported) fuzz::PropertyBroken("exported twice, the bytes differ");
  return 0;
}
