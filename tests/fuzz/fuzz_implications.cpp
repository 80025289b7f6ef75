// The implications file. Properties: accepted implications that load, saved,
// load again to the same list; the proposals of a base never repeat an
// accepted text, and finding them changes nothing in the base. On disk too:
// the file reads as its bytes do, and a save writes the bytes it would.
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <unordered_set>

#include "FuzzSupport.h"
#include "analysis/Implications.h"
#include "foundation/CzechCollation.h"
#include "foundation/TextFile.h"

namespace {

// Four constructs, two objects firmly on most poles: a few proposals.
const kelo::KnowledgeBase& Base() {
  static const kelo::KnowledgeBase base = [] {
    kelo::KnowledgeBase b;
    for (const char* name : {"Brno", "Ostrava", "Zlín"})
      if (!b.AddNewObject(name)) kelo::fuzz::PropertyBroken("base");
    for (const char* name : {"velké", "čisté", "levné", "staré"})
      if (!b.AddNewConstruct(name, std::string("ne") + name)) kelo::fuzz::PropertyBroken("base");
    b.SetValue(100, 0, 0);
    b.SetValue(-60, 1, 1);
    b.SetValue(40, 2, 2);
    b.SetValue(-100, 0, 3);
    return b;
  }();
  return base;
}

void CheckOnDisk(std::string_view input, const std::filesystem::path& file,
                 const kelo::Result<std::vector<std::string>>& accepted) {
  using namespace kelo;
  fuzz::WriteFile(file, input);
  const auto fromFile = LoadAcceptedImplications(file);
  if (fromFile.ok() != accepted.ok() || fromFile.message() != accepted.message() || (accepted && *fromFile != *accepted))
    fuzz::PropertyBroken("the file and its bytes read differently", fromFile.message() + "---\n" + accepted.message());
  if (!accepted) return;
  const auto saved = file.parent_path() / "g.imp";
  if (auto s = SaveAcceptedImplications(saved, *accepted); !s)
    fuzz::PropertyBroken("loaded implications do not save", s.message());
  if (const auto bytes = EncodeTextLines(saved, *accepted); !bytes || fuzz::ReadFile(saved) != *bytes)
    fuzz::PropertyBroken("a save wrote other bytes than the list's");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace kelo;
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const auto file = fuzz::Scratch() / "f.imp";
  auto accepted = LoadAcceptedImplicationsFromBytes(input, file);
  if (fuzz::OnDiskToo()) CheckOnDisk(input, file, accepted);
  if (!accepted) {
    if (accepted.message().find(file.string()) == std::string::npos)
      fuzz::PropertyBroken("a failure that does not name the file", accepted.message());
    return 0;
  }
  const std::string before = fuzz::Describe(Base());
  // Each accepted text folded once: folding it again for every proposal
  // took most of an input's time.
  std::unordered_set<std::string> acceptedKeys;
  for (const auto& text : *accepted) acceptedKeys.insert(MatchKey(text));
  for (const auto& proposal : FindImplications(Base(), *accepted))
    if (acceptedKeys.count(MatchKey(proposal.Text))) fuzz::PropertyBroken("an accepted implication proposed", proposal.Text);
  if (fuzz::Describe(Base()) != before) fuzz::PropertyBroken("finding implications changed the base");

  const auto saved = EncodeTextLines(file, *accepted);
  if (!saved) fuzz::PropertyBroken("loaded implications do not save", saved.message());
  auto again = LoadAcceptedImplicationsFromBytes(*saved, file);
  if (!again) fuzz::PropertyBroken("a saved file does not load", again.message());
  if (*again != *accepted) fuzz::PropertyBroken("saved and loaded again, the implications differ");
  return 0;
}
