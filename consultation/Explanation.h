#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "consultation/Consultations.h"
#include "model/KnowledgeBase.h"

namespace kelo {

// One row of the explanation of an object's placement: a construct, the
// object's rating as stored ("nezadáno" for a cell nobody rated), the
// wished value, and "shoda", "opak" or "" (always "" for an unrated cell), in
// the language of the messages ("match", "opposite", "not rated").
struct ExplanationRow {
  std::string construct;
  std::string rating;
  std::string wished;
  std::string comparison;
};

struct Explanation {
  std::vector<ExplanationRow> rows;  // one per construct, in list order
  int matches = 0;
  int opposites = 0;
};

// Object `o` against the consultation, construct by construct. Only
// constructs weighted above 0 are compared, and only by sign: rating × wish
// above 0 is a match, below 0 an opposite. Precondition: 0 <= o < objects.
Explanation BuildExplanation(const KnowledgeBase& base, const Consultation& consultation, int o);

}  // namespace kelo
