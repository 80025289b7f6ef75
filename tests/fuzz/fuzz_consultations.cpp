// The consultations file. An input's first byte gives the construct count
// (0 to 15), the rest is the file. Properties: a table that loads, saved,
// loads again to the same table; every weight and wished value it hands to
// scoring is the number its text spells; a failed load leaves the table as
// it was. On disk too: the file reads as its bytes do, and a save writes the
// bytes the table gives.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "FuzzSupport.h"
#include "consultation/Consultations.h"

namespace {

std::string Describe(const kelo::ConsultationTable& table) {
  std::string text = std::to_string(table.ColumnCount()) + " " + std::to_string(table.Current()) + '\n';
  for (const auto& c : table.consultations()) {
    text += c.Name + '\n';
    for (const auto& w : c.Weights) text += w + '\t';
    text += '\n';
    for (const auto& p : c.Profile) text += p + '\t';
    text += '\n';
  }
  return text;
}

// The integer a text spells, written plainly (no "+", no leading zeros, "-0"
// as "0"); empty when the text is no integer.
std::string Plain(std::string_view text) {
  bool negative = false;
  if (!text.empty() && (text.front() == '-' || text.front() == '+')) {
    negative = text.front() == '-';
    text.remove_prefix(1);
  }
  if (text.empty() || text.find_first_not_of("0123456789") != std::string_view::npos) return {};
  const auto significant = text.find_first_not_of('0');
  if (significant == std::string_view::npos) return "0";
  return (negative ? "-" : "") + std::string(text.substr(significant));
}

constexpr std::string_view kPrevious = "Léto\r\n100\t50\r\n-20\t40\r\nZima\r\n0\r\n10\r\n";

// The table of the base open before, with a current consultation.
kelo::ConsultationTable PreviousTable() {
  kelo::ConsultationTable table;
  if (!table.LoadConsultationsFromBytes(kPrevious, "p.kon", 2)) kelo::fuzz::PropertyBroken("previous table");
  table.FindOrAddConsultation("zima");
  return table;
}

void CheckOnDisk(std::string_view input, const std::filesystem::path& file, int constructCount,
                 const kelo::Result<std::vector<std::string>>& names, const kelo::ConsultationTable& read) {
  using namespace kelo;
  fuzz::WriteFile(file, input);
  ConsultationTable fromFile = PreviousTable();
  const auto fileNames = fromFile.LoadConsultations(file, constructCount);
  if (fileNames.ok() != names.ok() || fileNames.message() != names.message() || Describe(fromFile) != Describe(read))
    fuzz::PropertyBroken("the file and its bytes read differently", fileNames.message() + "---\n" + names.message());
  if (!fileNames) return;
  const auto saved = file.parent_path() / "g.kon";
  if (auto s = fromFile.SaveConsultations(saved); !s) fuzz::PropertyBroken("a loaded table does not save", s.message());
  if (const auto bytes = fromFile.FileBytes(saved); !bytes || fuzz::ReadFile(saved) != *bytes)
    fuzz::PropertyBroken("a save wrote other bytes than the table's");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace kelo;
  if (size == 0) return 0;
  const int constructCount = data[0] % 16;
  const std::string_view input(reinterpret_cast<const char*>(data) + 1, size - 1);
  const auto file = fuzz::Scratch() / "f.kon";

  ConsultationTable table = PreviousTable();
  const std::string before = Describe(table);
  auto names = table.LoadConsultationsFromBytes(input, file, constructCount);
  if (fuzz::OnDiskToo()) CheckOnDisk(input, file, constructCount, names, table);
  if (!names) {
    if (Describe(table) != before) fuzz::PropertyBroken("a failed load changed the table", names.message());
    if (names.message().empty()) fuzz::PropertyBroken("a failed load without a message");
    return 0;
  }
  if (names->size() != table.consultations().size()) fuzz::PropertyBroken("a name list of another length");
  for (const auto& c : table.consultations()) {
    if (static_cast<int>(c.Weights.size()) < table.ColumnCount() || static_cast<int>(c.Profile.size()) < table.ColumnCount())
      fuzz::PropertyBroken("a consultation without a field per construct", c.Name);
    for (int k = 0; k < table.ColumnCount(); ++k) {
      // A text the file held is kept only when it is read as what it says.
      if (Plain(c.Weights[k]) != std::to_string(c.Weight(k)))
        fuzz::PropertyBroken("a weight read as another number", c.Weights[k] + " -> " + std::to_string(c.Weight(k)));
      if (Plain(c.Profile[k]) != std::to_string(c.WishedValue(k)))
        fuzz::PropertyBroken("a wished value read as another number",
                             c.Profile[k] + " -> " + std::to_string(c.WishedValue(k)));
    }
  }

  const auto saved = table.FileBytes(file);
  if (!saved) fuzz::PropertyBroken("a loaded table does not save", saved.message());
  ConsultationTable again;
  if (auto reloaded = again.LoadConsultationsFromBytes(*saved, file, constructCount); !reloaded)
    fuzz::PropertyBroken("a saved table does not load", reloaded.message());
  // The current consultation is the window's, not the file's.
  auto withoutCurrent = [](std::string text) { return text.substr(text.find('\n')); };
  if (withoutCurrent(Describe(again)) != withoutCurrent(Describe(table)))
    fuzz::PropertyBroken("saved and loaded again, the table differs", Describe(table) + "---\n" + Describe(again));
  return 0;
}
