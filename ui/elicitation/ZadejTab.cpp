#include "ZadejTab.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QCompleter>
#include <QCoreApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>
#include <QSlider>
#include <QTabBar>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <memory>

#include "Activation.h"
#include "ConstructSearch.h"
#include "ExactPosition.h"
#include "Forms.h"
#include "KeyboardChoice.h"
#include "Look.h"
#include "Nkon.h"
#include "RatingSlider.h"
#include "Unit1.h"
#include "UserDialogs.h"
#include "WaitCursor.h"

namespace kelo::ui {
namespace {

// Why the dialog cannot open, in the user's terms: a base without constructs
// and a caller's stale object index are different troubles.
QString NotRatableText(const KnowledgeBase& base) {
  return base.K().empty() ? QCoreApplication::translate("kelo::ui::TZadejTab", "Báze nemá žádný konstrukt, na kterém by šlo objekt hodnotit.")
                        : QCoreApplication::translate("kelo::ui::TZadejTab", "Objekt k hodnocení v bázi není.");
}

}  // namespace

TZadejTab::TZadejTab(Forms& forms, QWidget* parent) : QDialog(parent), forms_(forms) {
  setObjectName(QStringLiteral("ZadejTab"));
  setWindowTitle(tr("Objekt"));
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
  ApplyBackground(this);

  Panel3 = new QLabel(this);
  Panel3->setFrameStyle(QFrame::Panel | QFrame::Raised);
  Panel3->setAlignment(Qt::AlignCenter);
  Panel3->setMinimumHeight(32);
  ApplyBoldText(Panel3, ObjectColor());
  Sesit = new QTabBar(this);
  Sesit->setUsesScrollButtons(true);
  KeepScrollButtonsOutOfTabOrder(Sesit);
  Sesit->setExpanding(false);
  Sesit->setStyleSheet(QStringLiteral("QTabBar::tab { width: 48px; }"));
  // Hundreds of tabs must not widen the window: the tabs scroll instead.
  Sesit->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
  ApplyBoldText(Sesit, ConstructColor());
  Hledej = new ConstructSearch(Sesit, this);
  Hledej->setObjectName(QStringLiteral("Hledej"));
  Hledej->nothingToChoose = [this] { OKBtn->click(); };
  Hledej->GrowToEntries = true;
  Mira = new RatingSlider(this);
  // Room for a row of tabs beside the construct list.
  Mira->setMinimumWidth(620);
  ZP = new QLabel(this);
  T = new QLabel(QStringLiteral("0"), this);
  T->setAlignment(Qt::AlignCenter);
  KP = new QLabel(this);
  KP->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  for (QLabel* label : {ZP, T, KP}) ApplyBoldText(label, ConstructColor());
  OKBtn = new QPushButton(QStringLiteral("OK"), this);
  OKBtn->setDefault(true);
  NezadanoBtn = new QPushButton(tr("&Nezadáno"), this);
  NezadanoBtn->setObjectName(QStringLiteral("Nezadano"));
  NezadanoBtn->setAutoDefault(false);
  StornoBtn = new QPushButton(tr("Storno"), this);
  StornoBtn->setObjectName(QStringLiteral("Storno"));
  StornoBtn->setAutoDefault(false);
  StornoBtn->setVisible(false);

  auto* poles = new QHBoxLayout;
  poles->addWidget(ZP, 1);
  poles->addWidget(T, 1);
  poles->addWidget(KP, 1);
  auto* bottom = new QHBoxLayout;
  bottom->addWidget(EmblemLabel(this, 60));
  bottom->addStretch();
  bottom->addWidget(OKBtn);
  bottom->addWidget(NezadanoBtn);
  bottom->addWidget(StornoBtn);
  bottom->addStretch();
  auto* tabs = new QHBoxLayout;
  tabs->addWidget(Sesit, 1);
  tabs->addWidget(Hledej);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(Panel3);
  layout->addLayout(tabs);
  layout->addWidget(Mira);
  layout->addLayout(poles);
  layout->addLayout(bottom);

  connect(Sesit, &QTabBar::currentChanged, this, &TZadejTab::SesitChange);
  connect(Mira, &QSlider::valueChanged, this, &TZadejTab::MiraChange);
  connect(OKBtn, &QPushButton::clicked, this, &TZadejTab::OKBtnClick);
  connect(NezadanoBtn, &QPushButton::clicked, this, &TZadejTab::UnrateShown);
  connect(StornoBtn, &QPushButton::clicked, this, &QDialog::reject);
  // The keys of tabbed windows, wherever the focus is; taken before the
  // slider would read Ctrl+PgDown as a page step.
  const std::pair<QKeyCombination, int> steps[] = {
      {Qt::CTRL | Qt::Key_Tab, 1},
      {Qt::CTRL | Qt::Key_PageDown, 1},
      {Qt::CTRL | Qt::SHIFT | Qt::Key_Tab, -1},
      {Qt::CTRL | Qt::SHIFT | Qt::Key_Backtab, -1},
      {Qt::CTRL | Qt::Key_PageUp, -1},
  };
  for (const auto& [keys, by] : steps) {
    auto* shortcut = new QShortcut(QKeySequence(keys), this);
    shortcut->setContext(Qt::WidgetWithChildrenShortcut);
    connect(shortcut, &QShortcut::activated, this, [this, by = by] { StepConstruct(by); });
  }
  OnActivation(this, [this] { FormActivate(); });
  if (forms_.Hlavni) {
    connect(forms_.Hlavni, &THlavni::ListsChanged, this, &TZadejTab::FollowObject);
    connect(forms_.Hlavni, &THlavni::ObjectRenamed, this, &TZadejTab::FollowRename);
  }
}

bool TZadejTab::CanRate() {
  const auto& base = forms_.Hlavni->Base();
  return !base.K().empty() && Tag >= 0 && Tag < base.O().size() && base.O().name(Tag) == object_;
}

void TZadejTab::TakeObject() {
  const auto& objects = forms_.Hlavni->Base().O();
  object_ = Tag >= 0 && Tag < objects.size() ? objects.name(Tag) : std::string();
}

void TZadejTab::FollowRename(const std::string& from, const std::string& to) {
  if (isVisible() && object_ == from) object_ = to;
}

void TZadejTab::FollowObject() {
  if (!isVisible()) return;
  const auto& base = forms_.Hlavni->Base();
  const int object = ExactPosition(base.O(), object_);
  if (object < 0 || base.K().empty()) {
    // Gone, or nothing left to rate it on: a dialog that stayed would rate
    // whatever now stands at its old place.
    reject();
    return;
  }
  const int shown = Sesit->currentIndex();
  const std::string construct =
      shown >= 0 && shown < static_cast<int>(shownPoles_.size()) ? shownPoles_[shown].first : std::string();
  Tag = object;
  Panel3->setText(QString::fromStdString(object_));
  FollowConstructs();
  {
    const QSignalBlocker blocker(Sesit);
    Sesit->setCurrentIndex(std::max(ExactPosition(base.K(), construct), 0));
  }
  SesitChange();
  builtFrom_ = std::make_tuple(base.Stamp(), Tag, forms_.Novy ? forms_.Novy->Tag : 0);
}

bool TZadejTab::RefuseIfNotRatable() {
  if (CanRate()) return false;
  forms_.dialogs->Notice(forms_.Hlavni, NotRatableText(forms_.Hlavni->Base()));
  return true;
}

void TZadejTab::ShowModal() {
  TakeObject();
  if (RefuseIfNotRatable()) return;
  builtFrom_.reset();
  if (isVisible()) {
    if (isModal()) {
      // Already blocking for an earlier caller: only the object changes.
      FormActivate();
      raise();
      activateWindow();
      return;
    }
    // A shown window takes no new modality; shown anew, it does.
    hide();
  }
  setModal(true);
  WaitWhileShowing();
  // The arrow keys change the rating from the start.
  Mira->setFocus();
  blocking_ = true;
  exec();
  blocking_ = false;
  emit ModalEnded();
}

void TZadejTab::ShowModeless() {
  TakeObject();
  if (RefuseIfNotRatable()) return;
  builtFrom_.reset();
  if (isVisible()) {
    // A showing that changes nothing would not bring the new object in.
    FormActivate();
  } else {
    setModal(false);
    WaitWhileShowing();
    Mira->setFocus();
    show();
  }
  raise();
  activateWindow();
}

void TZadejTab::WaitWhileShowing() {
  // Hundreds of tabs take a while to build and lay out at the first showing:
  // the wait cursor stays until the showing's first turn of the event loop.
  const auto waiting = std::make_shared<WaitCursor>();
  FollowConstructs();
  QTimer::singleShot(0, this, [waiting] {});
}

void TZadejTab::FormActivate() {
  if (!CanRate()) {
    // The base changed under a dialog left open: nothing here to rate now.
    hide();
    return;
  }
  const auto now = std::make_tuple(forms_.Hlavni->Base().Stamp(), Tag, forms_.Novy ? forms_.Novy->Tag : 0);
  if (builtFrom_ == now) return;
  builtFrom_ = now;
  Rebuild();
}

void TZadejTab::Rebuild() {
  FollowConstructs();
  const int constructs = forms_.Hlavni->Base().K().size();
  {
    const QSignalBlocker blocker(Sesit);
    const int wanted = forms_.Novy ? forms_.Novy->Tag : 0;
    Sesit->setCurrentIndex(wanted >= 0 && wanted < constructs ? wanted : 0);
  }
  SesitChange();
}

void TZadejTab::FollowConstructs() {
  const auto& constructs = forms_.Hlavni->Base().K();
  const int count = constructs.size();
  bool same = static_cast<int>(shownPoles_.size()) == count;
  for (int k = 0; same && k < count; ++k)
    same = shownPoles_[k].first == constructs.name(k) && shownPoles_[k].second == constructs[k].Opposite;
  if (same) return;

  shownPoles_.clear();
  shownPoles_.reserve(count);
  QStringList entries;
  entries.reserve(count);
  for (int k = 0; k < count; ++k) {
    shownPoles_.emplace_back(constructs.name(k), constructs[k].Opposite);
    entries << ConstructSearch::Entry(k, shownPoles_[k].first, shownPoles_[k].second);
  }
  const QSignalBlocker tabsBlocker(Sesit);
  // A hidden tab bar only notes that its layout is stale; a shown one would
  // lay out every tab again for each tab added.
  const bool shown = Sesit->isVisibleTo(this), focused = Sesit->hasFocus();
  Sesit->setVisible(false);
  // A caption depends only on the position, so the tabs already there stay.
  while (Sesit->count() > count) Sesit->removeTab(Sesit->count() - 1);
  while (Sesit->count() < count) Sesit->addTab(QString::number(Sesit->count() + 1) + u'.');
  for (int k = 0; k < count; ++k)
    Sesit->setTabToolTip(k, QString::fromStdString(shownPoles_[k].first + " / " + shownPoles_[k].second));
  Sesit->setVisible(shown);
  if (focused) Sesit->setFocus();
  Hledej->SetEntries(entries);
}

void TZadejTab::StepConstruct(int by) {
  const int count = Sesit->count();
  if (count == 0) return;
  // Round from the last construct to the first, as tabbed windows do.
  Sesit->setCurrentIndex(((Sesit->currentIndex() + by) % count + count) % count);
}

void TZadejTab::keyPressEvent(QKeyEvent* event) {
  // Whichever part has the focus, Enter presses OK, not a button that had
  // the focus on the way.
  const auto key = event->key();
  if ((key == Qt::Key_Return || key == Qt::Key_Enter) && event->modifiers() == Qt::NoModifier) {
    OKBtn->click();
    return;
  }
  if (key == Qt::Key_Delete && event->modifiers() == Qt::NoModifier) {
    UnrateShown();
    return;
  }
  QDialog::keyPressEvent(event);
}

void TZadejTab::SesitChange() {
  const int k = Sesit->currentIndex();
  if (!CanRate() || k < 0) return;
  const auto& base = forms_.Hlavni->Base();
  ZP->setText(QString::fromStdString(base.K().name(k)));
  Hledej->FollowTab(k);
  KP->setText(QString::fromStdString(base.K()[k].Opposite));
  // A stored rating outside the scale shows at the nearer end, and moving
  // the slider there stores that end's rating. Showing a rating rates
  // nothing, an unrated cell included.
  {
    const QSignalBlocker blocker(Mira);
    Mira->setValue(-std::clamp(base.ObjectValue(Tag, k), -100, 100));
  }
  // A rating beyond the scale is stored as the end it shows at.
  if (base.IsRated(Tag, k) && base.ObjectValue(Tag, k) != -Mira->value()) ChangeShown(k, -Mira->value());
  ShowRatingText();
}

void TZadejTab::ShowRatingText() {
  const int k = Sesit->currentIndex();
  const bool rated = !CanRate() || k < 0 || forms_.Hlavni->Base().IsRated(Tag, k);
  T->setText(rated ? QString::number(-Mira->value()) : tr("nezadáno"));
}

void TZadejTab::MiraChange() {
  const int k = Sesit->currentIndex();
  const KnowledgeBase& base = forms_.Hlavni->Base();
  // Tabs left from a base changed meanwhile (a step taken back) rate nothing.
  if (CanRate() && k >= 0 && k < base.ConstructCount() &&
      (!base.IsRated(Tag, k) || base.ObjectValue(Tag, k) != -Mira->value()))
    ChangeShown(k, -Mira->value());
  ShowRatingText();
}

void TZadejTab::ChangeShown(int k, std::optional<int> rating) {
  THlavni& hlavni = *forms_.Hlavni;
  // Every tick of the slider on one rating makes one step of the history.
  const std::string key = std::to_string(Tag) + "/" + std::to_string(k) + (rating ? "" : "/-");
  std::optional<BaseState> before;
  if (!hlavni.ContinuesChange(key)) before = hlavni.StateForUndo();
  if (rating)
    hlavni.Base().SetValue(*rating, Tag, k);
  else
    hlavni.Base().SetUnrated(Tag, k);
  const QString object = QString::fromStdString(hlavni.Base().O().name(Tag));
  const QString construct = QString::fromStdString(hlavni.Base().K().name(k));
  hlavni.RememberChange(rating ? tr("hodnocení %1 / %2").arg(object, construct)
                               : tr("nezadané hodnocení %1 / %2").arg(object, construct),
                        std::move(before), key);
  hlavni.ShowCounts();
  // The dialog shows its own change already; coming back must keep the tab.
  if (builtFrom_) std::get<0>(*builtFrom_) = forms_.Hlavni->Base().Stamp();
}

void TZadejTab::UnrateShown() {
  const int k = Sesit->currentIndex();
  if (!CanRate() || k < 0 || k >= forms_.Hlavni->Base().ConstructCount()) return;
  if (forms_.Hlavni->Base().IsRated(Tag, k)) ChangeShown(k, std::nullopt);
  SesitChange();
}

void TZadejTab::OKBtnClick() {
  // In a round, OK rates the cell shown as the slider stands: going on
  // without moving it is the neutral rating it always was, and belongs to
  // the step that began the round, so one Zpět takes the whole round back.
  const int k = Sesit->currentIndex();
  KnowledgeBase& base = forms_.Hlavni->Base();
  if (inRound_ && CanRate() && k >= 0 && k < base.ConstructCount() && !base.IsRated(Tag, k)) {
    base.SetValue(-Mira->value(), Tag, k);
    forms_.Hlavni->ShowCounts();
  }
  accept();
}

bool TZadejTab::RateInRound() {
  inRound_ = true;
  StornoBtn->setVisible(true);
  // A dialog that refuses to open stops the round too.
  setResult(QDialog::Rejected);
  ShowModal();
  inRound_ = false;
  StornoBtn->setVisible(false);
  return result() == QDialog::Accepted;
}

}  // namespace kelo::ui
