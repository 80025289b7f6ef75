#pragma once

#include <QObject>

#include <optional>
#include <string>

#include "analysis/Similarity.h"

namespace kelo::ui {

struct Forms;

// Once a new object or construct has been rated, looks for one it is too
// like, by the measure and threshold of the similar-pairs window, and asks
// that window's question for the pair at once, while the expert is still
// there to tell the two apart. The user may turn it off.
class SimilarWarning final : public QObject {
  Q_OBJECT

 public:
  SimilarWarning(Forms& forms, QObject* parent);

  // Kept in the user's settings; on until turned off.
  static bool Enabled();
  static void SetEnabled(bool enabled);

  // A new entry of this name waits for its rating: a new object until its
  // rating dialog closes, a new construct until the last object's does.
  void Expect(PairKind kind, std::string name);

 private:
  // Asks once the entry's rating is over and no dialog of the question's
  // own flow is still on its way out.
  void Check();
  bool RatingOver() const;
  static bool HasUnrated(const KnowledgeBase& base, PairKind kind, int index);

  Forms& forms_;
  struct Entry {
    PairKind kind;
    std::string name;
  };
  std::optional<Entry> expected_;
};

}  // namespace kelo::ui
