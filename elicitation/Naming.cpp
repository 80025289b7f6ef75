/*
 * Helpers the naming dialog calls before changing the knowledge base: a proposed opposite pole,
 * the text of a triad of adjacent objects, and checks that a typed object or construct name is
 * well formed and clashes with no other entry. The clash checks find the name with IndexOf. They
 * treat the entry being renamed as no clash, and then look one position further for a twin
 * differing only in case.
 */
#include "elicitation/Naming.h"

#include <algorithm>

#include "foundation/CzechCollation.h"
#include "foundation/MessageLanguage.h"
#include "model/NameRule.h"

namespace kelo {

std::string DefaultOpposite(std::string_view name) { return "ne" + std::string(name); }

std::string TriadText(const KnowledgeBase& base, int t) {
  std::string text;
  // Clamping to 0 and ObjectCount keeps only the existing names: t = -1 gives objects 0 and 1, and
  // t at the last object gives that one name.
  for (int o = std::max(t, 0); o < std::min(t + 3, base.ObjectCount()); ++o) {
    if (!text.empty()) text += ",\n";
    text += base.O().name(o);
  }
  return text;
}

Status AcceptObjectName(const KnowledgeBase& base, std::string_view name, int renamedObject) {
  if (auto s = WellFormedName(name, Translated("Název objektu")); !s) return s;
  int clash = base.O().IndexOf(name);
  if (clash != -1 && clash == renamedObject)
    clash = clash + 1 < base.ObjectCount() && SameNameIgnoringCase(base.O().name(clash + 1), name) ? clash + 1 : -1;
  if (clash != -1) return Status::Error(Translated("Objekt tohoto jména už v bázi je."));
  return Status::Ok();
}

Status AcceptConstructName(const KnowledgeBase& base, std::string_view name, std::string_view opposite,
                           int renamedConstruct) {
  if (auto s = WellFormedName(name, Translated("Název konstruktu")); !s) return s;
  if (auto s = WellFormedName(opposite, Translated("Opačná vlastnost"), true); !s) return s;
  // Names equal without regard to case stand next to each other, so past the
  // renamed construct itself only the next position can clash.
  int clash = base.K().IndexOf(name);
  if (clash != -1 && clash == renamedConstruct)
    clash = clash + 1 < base.ConstructCount() && SameNameIgnoringCase(base.K().name(clash + 1), name) ? clash + 1 : -1;
  if (clash != -1) return Status::Error(Translated("Konstrukt tohoto jména už v bázi je."));
  return Status::Ok();
}

}  // namespace kelo
