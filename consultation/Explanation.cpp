/*
 * Builds the explanation of one object's placement by walking the base's constructs in list order,
 * pairing each stored rating with the consultation's wished value and counting sign agreements and
 * disagreements.
 */
#include "consultation/Explanation.h"

#include "foundation/MessageLanguage.h"

namespace kelo {

Explanation BuildExplanation(const KnowledgeBase& base, const Consultation& consultation, int o) {
  Explanation result;
  const int constructs = base.K().size();
  result.rows.reserve(constructs);
  for (int k = 0; k < constructs; ++k) {
    ExplanationRow row;
    row.construct = base.K().name(k);
    const bool rated = base.IsRated(o, k);
    row.rating = rated ? std::to_string(base.ObjectValue(o, k)) : std::string(Translated("nezadáno"));
    // Constructs past the consultation's columns show wish "0" and weight 0, so they are never
    // compared.
    const bool hasColumn = k < static_cast<int>(consultation.Profile.size());
    row.wished = hasColumn ? consultation.Profile[k] : "0";
    const int weight = hasColumn ? consultation.Weight(k) : kWeightNotImportant;
    // A cell nobody rated neither agrees nor disagrees with the wish.
    if (weight > 0 && rated) {
      // 64 bits: a hand-edited rating may be far beyond the scale.
      const long long product = static_cast<long long>(base.ObjectValue(o, k)) * consultation.WishedValue(k);
      // Rating -2 against wish 3 gives -6, an opposite; a zero product leaves the comparison empty
      // and counts nothing.
      if (product > 0) {
        row.comparison = Translated("shoda");
        ++result.matches;
      } else if (product < 0) {
        row.comparison = Translated("opak");
        ++result.opposites;
      }
    }
    result.rows.push_back(std::move(row));
  }
  return result;
}

}  // namespace kelo
