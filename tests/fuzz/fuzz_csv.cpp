// The CSV import. An input is the CSV file's bytes. Properties: the reading
// of a text file and the reading of the bytes as they stand agree; every
// refusal names the file; what imports exports and imports again to the same
// base and the same CSV bytes, and every other export gives the base back
// (ExportFuzz.h). On disk too: the file reads as its bytes do,
// and kelo-cli's import over a base already there either writes the base read
// or, refused, creates nothing and leaves that base byte for byte.
#include <cstddef>
#include <cstdint>
#include <map>
#include <sstream>
#include <string>
#include <string_view>

#include "ExportFuzz.h"
#include "FuzzSupport.h"
#include "cli/ExchangeCommands.h"
#include "model/BaseFiles.h"
#include "exchange/GridCsv.h"

namespace {

namespace stdfs = std::filesystem;

std::map<std::string, std::string> Folder(const stdfs::path& dir) {
  std::map<std::string, std::string> files;
  for (const auto& entry : stdfs::directory_iterator(dir)) files[entry.path().filename().string()] = kelo::fuzz::ReadFile(entry.path());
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

void CheckOnDisk(std::string_view input, const stdfs::path& csv, const kelo::Result<kelo::KnowledgeBase>& read) {
  using namespace kelo;
  fuzz::WriteFile(csv, input);
  const auto fromFile = ImportGridCsv(csv);
  if (fromFile.ok() != read.ok() || (!read && fromFile.message() != read.message()) ||
      (read && fuzz::Describe(*fromFile) != fuzz::Describe(*read)))
    fuzz::PropertyBroken("the file and its bytes read differently", fromFile.message() + "---\n" + read.message());

  // The import as kelo-cli runs it, over a base already there.
  const auto target = csv.parent_path() / "t";
  PlaceExistingBase(target);
  const auto before = Folder(target);
  std::ostringstream out, err;
  const int code = ImportCommand(csv, target / "b.tab", true, out, err);
  if ((code == 0) != read.ok()) fuzz::PropertyBroken("kelo-cli import and the reader disagree", err.str());
  if (code != 0) {
    if (Folder(target) != before) fuzz::PropertyBroken("a refused import changed the files", err.str());
    if (err.str().find(csv.string()) == std::string::npos) fuzz::PropertyBroken("a refusal does not name the file", err.str());
    return;
  }
  KnowledgeBase saved;
  if (auto loaded = LoadBase(target / "b.tab", saved); !loaded)
    fuzz::PropertyBroken("an imported base does not open", loaded.message());
  if (fuzz::Describe(saved) != fuzz::Describe(*read)) fuzz::PropertyBroken("the saved base is not the one imported");
  if (stdfs::exists(target / "b.kon")) fuzz::PropertyBroken("the old base's consultations stayed");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace kelo;
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const auto csv = fuzz::Scratch() / "in.csv";

  const auto read = ImportGridCsvFromBytes(input, csv);
  if (!read && read.message().find(csv.string()) == std::string::npos)
    fuzz::PropertyBroken("a refusal does not name the file", read.message());
  // A NUL ends a text file where it stands; the bytes alone have no such end.
  if (input.find('\0') == std::string_view::npos) {
    const auto asTheyStand = GridFromCsv(input, csv);
    if (asTheyStand.ok() != read.ok())
      fuzz::PropertyBroken("the bytes and the text read differently", asTheyStand.ok() ? read.message() : asTheyStand.message());
    if (asTheyStand && fuzz::Describe(*asTheyStand) != fuzz::Describe(*read))
      fuzz::PropertyBroken("the bytes and the text give different bases");
    if (!asTheyStand && asTheyStand.message() != read.message())
      fuzz::PropertyBroken("the bytes and the text are refused differently", asTheyStand.message() + "---\n" + read.message());
  }
  const bool onDisk = fuzz::OnDiskToo();
  if (onDisk) CheckOnDisk(input, csv, read);
  if (!read) return 0;

  const std::string exported = GridToCsv(*read);
  const auto again = GridFromCsv(exported, csv);
  if (!again) fuzz::PropertyBroken("an export does not import", again.message());
  if (fuzz::Describe(*again) != fuzz::Describe(*read)) fuzz::PropertyBroken("exported and imported again, the base differs");
  if (GridToCsv(*again) != exported) fuzz::PropertyBroken("exported twice, the bytes differ");
  fuzz::CheckEveryExport(*read, onDisk);
  return 0;
}
