#include "SimilarWarning.h"

#include "ExactPosition.h"
#include "Forms.h"
#include "Settings.h"
#include "Unit1.h"
#include "Ushoda.h"
#include "ZadejTab.h"

namespace kelo::ui {
namespace {

const QString kKey = QStringLiteral("similarity/warnWhileRating");

}  // namespace

SimilarWarning::SimilarWarning(Forms& forms, QObject* parent) : QObject(parent), forms_(forms) {
  // A modeless rating ends with its window; a modal one once its showing
  // has returned, so that the question's own flow can show it again.
  connect(forms_.ZadejTab, &QDialog::finished, this, &SimilarWarning::Check);
  connect(forms_.ZadejTab, &TZadejTab::ModalEnded, this, &SimilarWarning::Check);
  connect(forms_.Shody, &TShody::ModalEnded, this, &SimilarWarning::Check);
}

bool SimilarWarning::Enabled() { return OpenSettings()->value(kKey, true).toBool(); }

void SimilarWarning::SetEnabled(bool enabled) {
  const auto settings = OpenSettings();
  settings->setValue(kKey, enabled);
  settings->sync();
}

void SimilarWarning::Expect(PairKind kind, std::string name) { expected_ = Entry{kind, std::move(name)}; }

bool SimilarWarning::HasUnrated(const KnowledgeBase& base, PairKind kind, int index) {
  // An entry left partly unrated is compared over a few cells only, where
  // nearly anything looks alike: the warning waits for a whole rating.
  if (kind == PairKind::Constructs) return base.Ratings().RowHasUnrated(static_cast<std::size_t>(index));
  for (int k = 0; k < base.ConstructCount(); ++k)
    if (!base.IsRated(index, k)) return true;
  return false;
}

bool SimilarWarning::RatingOver() const {
  const auto& objects = forms_.Hlavni->Base().O();
  const std::string& rated = forms_.ZadejTab->RatedObject();
  if (expected_->kind == PairKind::Objects) return rated == expected_->name;
  // Every object is rated on a new construct in list order.
  return !objects.empty() && rated == objects.name(objects.size() - 1);
}

void SimilarWarning::Check() {
  if (!expected_ || forms_.ZadejTab->Blocking() || forms_.Shody->Blocking() || !RatingOver()) return;
  const Entry entry = std::move(*expected_);
  expected_.reset();
  if (!Enabled()) return;
  const KnowledgeBase& base = forms_.Hlavni->Base();
  const int index = entry.kind == PairKind::Objects ? ExactPosition(base.O(), entry.name)
                                                    : ExactPosition(base.K(), entry.name);
  if (index < 0 || HasUnrated(base, entry.kind, index)) return;
  if (auto pair = MostSimilarTo(base, entry.kind, index)) forms_.Shody->AskAbout(entry.kind, std::move(*pair));
}

}  // namespace kelo::ui
