#include "KnowledgeBase.h"

#include <atomic>

#include "Cp1250.h"

namespace kelo {

Status StorableName(std::string_view name, std::string_view what) {
  if (name.find_first_of(std::string_view("\t\r\n\0", 4)) != std::string_view::npos)
    return Status::Error(std::string(what) +
                         " nesmí obsahovat tabulátor ani konec řádku: soubory báze by ho nemohly uložit.");
  if (auto encoded = EncodeCp1250(name); !encoded)
    return Status::Error(std::string(what) + ": " + encoded.message());
  return Status::Ok();
}

std::uint64_t KnowledgeBase::NextStamp() {
  static std::atomic<std::uint64_t> last{0};
  return ++last;
}

void KnowledgeBase::SetValue(int v, int o, int k) {
  // Showing a rating stores it again; windows need not rebuild for that.
  if (o_[o].Values.value(k) != v) Changed();
  o_[o].Values.set(k, v);
  k_[k].Values.set(o, v);
}

Result<int> KnowledgeBase::AddNewObject(std::string name) {
  if (auto status = StorableName(name, "Název objektu"); !status) return status;
  TObjekt object;
  object.Values.reserve(k_.size());
  for (int k = 0; k < k_.size(); ++k) object.Values.push_back(0);
  const int position = o_.Add(std::move(name), std::move(object));
  InsertNeutralObjectColumn(position);
  Changed();
  return position;
}

Result<int> KnowledgeBase::AddNewConstruct(std::string name, std::string opposite) {
  if (auto status = StorableName(name, "Název konstruktu"); !status) return status;
  if (auto status = StorableName(opposite, "Opačná vlastnost"); !status) return status;
  TKonstrukt construct;
  construct.Opposite = std::move(opposite);
  construct.Values.reserve(o_.size());
  for (int o = 0; o < o_.size(); ++o) construct.Values.push_back(0);
  const int position = k_.Add(std::move(name), std::move(construct));
  InsertNeutralConstructColumn(position);
  fileOrder_.Added(position);
  Changed();
  return position;
}

Status KnowledgeBase::AddStartObject(std::string name) {
  if (auto status = StorableName(name, "Název objektu"); !status) return status;
  TObjekt object;
  for (int k = 0; k < kStartConstructs; ++k) object.Values.push_back(0);
  o_.Add(std::move(name), std::move(object));
  Changed();
  return Status::Ok();
}

bool KnowledgeBase::IsFreshStart() const {
  if (o_.size() != kStartObjects || k_.size() >= kStartConstructs) return false;
  for (int o = 0; o < o_.size(); ++o) {
    const RatingTexts& values = o_[o].Values;
    if (values.size() != kStartConstructs) return false;
    for (std::size_t k = 0; k < values.size(); ++k)
      if (values.value(k) != 0) return false;
  }
  for (int k = 0; k < k_.size(); ++k)
    if (k_[k].Values.size() != static_cast<std::size_t>(kStartObjects)) return false;
  return true;
}

Status KnowledgeBase::AddTriadConstruct(std::string name, std::string opposite) {
  // Only the start sequence may skip the mirroring: anywhere else the object
  // vectors would fall short of the construct count.
  if (!IsFreshStart())
    return Status::Error("Konstrukt z trojice lze přidat jen do nově zahájené báze s pěti objekty.");
  if (auto status = StorableName(name, "Název konstruktu"); !status) return status;
  if (auto status = StorableName(opposite, "Opačná vlastnost"); !status) return status;
  TKonstrukt construct;
  construct.Opposite = std::move(opposite);
  for (int o = 0; o < kStartObjects; ++o) construct.Values.push_back(0);
  fileOrder_.Added(k_.Add(std::move(name), std::move(construct)));
  Changed();
  return Status::Ok();
}

Result<int> KnowledgeBase::ReplaceConstruct(int k, std::string name, std::string opposite) {
  if (auto status = StorableName(name, "Název konstruktu"); !status) return status;
  if (auto status = StorableName(opposite, "Opačná vlastnost"); !status) return status;
  k_[k].Opposite = std::move(opposite);
  // A name that still sorts at its place (the same name, a new opposite)
  // moves nothing.
  const int position = k_.Rename(k, std::move(name));
  if (position != k)
    for (int o = 0; o < o_.size(); ++o) o_[o].Values.move(k, position);
  fileOrder_.Moved(k, position);
  Changed();
  return position;
}

void KnowledgeBase::RemoveConstruct(int k) {
  for (int o = 0; o < o_.size(); ++o) o_[o].Values.erase(k);
  k_.Remove(k);
  fileOrder_.Removed(k);
  Changed();
}

KnowledgeBase KnowledgeBase::FromGrid(std::vector<std::string> objects, std::vector<std::string> constructs,
                                      std::vector<std::string> opposites, const std::vector<std::int8_t>& ratings) {
  KnowledgeBase base;
  const std::size_t n = objects.size(), m = constructs.size();
  const std::vector<std::size_t> objectFrom = base.o_.AssignUnsorted(std::move(objects), std::vector<TObjekt>(n));
  std::vector<TKonstrukt> records(m);
  for (std::size_t r = 0; r < m; ++r) {
    records[r].Opposite = std::move(opposites[r]);
    records[r].Values.reserve(n);
    for (std::size_t p = 0; p < n; ++p) records[r].Values.push_back(ratings[r * n + objectFrom[p]]);
  }
  base.k_.AssignUnsorted(std::move(constructs), std::move(records));
  for (std::size_t p = 0; p < n; ++p) {
    RatingTexts& values = base.o_[static_cast<int>(p)].Values;
    values.reserve(m);
    for (std::size_t q = 0; q < m; ++q) values.push_back(base.k_[static_cast<int>(q)].Values.value(p));
  }
  return base;
}

Result<int> KnowledgeBase::RenameObject(int o, std::string name) {
  if (auto status = StorableName(name, "Název objektu"); !status) return status;
  const int position = o_.Rename(o, std::move(name));
  if (position != o)
    for (int k = 0; k < k_.size(); ++k) k_[k].Values.move(o, position);
  Changed();
  return position;
}

void KnowledgeBase::RemoveObject(int o) {
  for (int k = 0; k < k_.size(); ++k) k_[k].Values.erase(o);
  o_.Remove(o);
  Changed();
}

void KnowledgeBase::Clear() {
  o_.Clear();
  k_.Clear();
  fileOrder_ = {};
  Changed();
}

void KnowledgeBase::InsertNeutralObjectColumn(int position) {
  for (int k = 0; k < k_.size(); ++k) k_[k].Values.insert(position, 0);
}

void KnowledgeBase::InsertNeutralConstructColumn(int position) {
  for (int o = 0; o < o_.size(); ++o) o_[o].Values.insert(position, 0);
}

}  // namespace kelo
