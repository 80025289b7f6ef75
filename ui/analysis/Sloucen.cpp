#include "Sloucen.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "Forms.h"
#include "Look.h"
#include "Unit1.h"
#include "UserDialogs.h"

#include <optional>

namespace kelo::ui {
namespace {

QString Q(const std::string& text) { return QString::fromStdString(text); }

}  // namespace

TSloucen::TSloucen(Forms& forms, QWidget* parent) : QDialog(parent), forms_(forms) {
  setObjectName(QStringLiteral("Sloucen"));
  setWindowTitle(QStringLiteral("  "));
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
  setModal(false);
  ApplyBackground(this);
  resize(473, 220);

  auto* left = new QWidget(this);
  Panel1 = new QWidget(left);
  Panel1->setObjectName(QStringLiteral("Panel1"));
  ApplyBackground(Panel1);
  k1 = PoleLabel(Panel1, ConstructColor(), true);
  k2 = PoleLabel(Panel1, ConstructColor(), false);
  k3 = PoleLabel(Panel1, ConstructColor(), true);
  k4 = PoleLabel(Panel1, ConstructColor(), false);
  auto* question = new QGridLayout(Panel1);
  question->addWidget(CentredLabel(tr("Mají se tedy konstrukty"), Panel1), 0, 0, 1, 3);
  question->addWidget(k1, 1, 0);
  question->addWidget(CentredLabel(QStringLiteral("/"), Panel1), 1, 1);
  question->addWidget(k2, 1, 2);
  question->addWidget(k3, 2, 0);
  question->addWidget(CentredLabel(QStringLiteral("/"), Panel1), 2, 1);
  question->addWidget(k4, 2, 2);
  question->addWidget(CentredLabel(tr("sloučit do jednoho ?"), Panel1), 3, 0, 1, 3);

  Label1 = new QLabel(tr("Jak se bude  sloučený konstrukt jmenovat ?"), left);
  Moznosti = new QComboBox(left);
  Moznosti->setEditable(true);
  Moznosti->setInsertPolicy(QComboBox::NoInsert);
  Moznosti->setMaxVisibleItems(2);
  ApplyBoldText(Moznosti, ConstructColor());
  auto* leftLayout = new QVBoxLayout(left);
  leftLayout->addWidget(Panel1);
  leftLayout->addWidget(Label1);
  leftLayout->addWidget(Moznosti);
  leftLayout->addStretch();

  Ano = new QPushButton(tr("Ano"), this);
  Ano->setDefault(true);
  Ne = new QPushButton(tr("Ne"), this);
  // Enter says "Ne" to the question only by a click; in the choice of name
  // the button reads "OK" and Enter presses it.
  Ne->setAutoDefault(false);
  auto* buttons = new QVBoxLayout;
  buttons->addWidget(Ano);
  buttons->addWidget(Ne);
  buttons->addStretch();
  buttons->addWidget(EmblemLabel(this, 60));
  auto* layout = new QHBoxLayout(this);
  layout->addWidget(left, 1);
  layout->addLayout(buttons);

  connect(Ano, &QPushButton::clicked, this, &TSloucen::AnoClick);
  connect(Ne, &QPushButton::clicked, this, &TSloucen::NeClick);
}

void TSloucen::Open(const MergePair& pair) {
  pair_ = pair;
  baseNumber_ = forms_.Hlavni->BaseNumber();
  Panel1->show();
  Label1->hide();
  Moznosti->hide();
  Ano->show();
  Ne->setDefault(false);
  Ano->setDefault(true);
  Ne->setText(tr("Ne"));
  Moznosti->clear();
  Moznosti->setEditText(QString());
  FormActivate();
  show();
  raise();
  activateWindow();
}

void TSloucen::FormActivate() {
  k1->setText(Q(pair_.FirstName));
  k2->setText(Q(pair_.FirstOpposite));
  k3->setText(Q(pair_.SecondMatching));
  k4->setText(Q(pair_.SecondOther));
}

void TSloucen::AnoClick() {
  Panel1->hide();
  Label1->show();
  Moznosti->show();
  Moznosti->clear();
  Moznosti->addItem(Q(pair_.FirstName));
  Moznosti->addItem(Q(pair_.SecondMatching));
  // No choice is made for the user: an untouched name field merges nothing.
  Moznosti->setCurrentIndex(-1);
  Moznosti->setEditText(QString());
  Ano->hide();
  Ano->setDefault(false);
  Ne->setText(QStringLiteral("OK"));
  Ne->setDefault(true);
  Moznosti->setFocus();
  Moznosti->showPopup();
}

void TSloucen::NeClick() {
  const QString text = Moznosti->currentText();
  if (Moznosti->isHidden() || text.isEmpty()) {
    hide();
    return;
  }
  // The choice follows the item only while its text stands unchanged;
  // anything typed over it is a name of the user's own.
  const int index = Moznosti->currentIndex();
  const bool chosen = index >= 0 && Moznosti->itemText(index) == text;
  const MergeChoice choice = !chosen ? MergeChoice::Typed : index == 0 ? MergeChoice::First : MergeChoice::Second;

  THlavni& hlavni = *forms_.Hlavni;
  // Another base opened meanwhile may hold constructs of the same names; the
  // same base saved under another name is still the one.
  if (hlavni.BaseNumber() != baseNumber_) {
    forms_.dialogs->Notice(this, tr("Mezitím byla otevřena jiná báze znalostí. Konstrukty se nesloučily."));
    hide();
    return;
  }
  KnowledgeBase& base = hlavni.Base();
  // The saved consultations, read before the merge changes the columns, and
  // the accepted implications go in the grid's own save: a merge whose files
  // cannot all be written is taken back whole, and the grid and its
  // companions never disagree.
  ConsultationTable consultations;
  if (auto names = hlavni.Document().ConsultationsInto(consultations); !names) {
    hide();
    hlavni.ShowError(names.status());
    return;
  }
  // The merge drops the removed construct's accepted implications and
  // writes the kept one's in its new names.
  auto accepted = hlavni.Document().Implications();
  if (!accepted) {
    hide();
    hlavni.ShowError(accepted.status());
    return;
  }
  const std::vector<std::string> acceptedBefore = *accepted;
  auto undoable = hlavni.StateForUndo();
  const QString label = tr("sloučení konstruktů %1 a %2").arg(Q(pair_.FirstName), Q(pair_.SecondName()));
  // The state for undo puts the base back; only without one is a copy kept.
  std::optional<KnowledgeBase> before;
  if (!undoable) before = base;
  const auto outcome = MergeConstructs(base, *accepted, pair_, choice, text.toStdString());
  if (!outcome) {
    forms_.dialogs->Notice(this, Q(outcome.message()));
    return;
  }
  hide();
  // The removed construct's column goes, and a renamed one's moves with it.
  if (outcome->Removed < consultations.ColumnCount()) consultations.RemoveColumn(outcome->Removed);
  if (outcome->KeptAfter != outcome->KeptBefore && outcome->KeptBefore < consultations.ColumnCount() &&
      outcome->KeptAfter < consultations.ColumnCount())
    consultations.MoveColumn(outcome->KeptBefore, outcome->KeptAfter);
  // Saved at once, like every other change of names. A base never saved asks
  // for its file; cancelled, it keeps the merge in memory.
  const ConsultationTable* changedConsultations = consultations.consultations().empty() ? nullptr : &consultations;
  const std::vector<std::string>* changedAccepted = *accepted != acceptedBefore ? &*accepted : nullptr;
  const Status changed = hlavni.Document().ChangeCompanions(changedConsultations, changedAccepted);
  // Without files the companions wait in memory with the merge for the
  // first save; with files they are only good together with the grid.
  const bool withCompanions = changed && hlavni.HasFiles() && (changedConsultations || changedAccepted);
  const auto saved = changed ? hlavni.SaveChanged() : THlavni::SaveOutcome::Failed;
  if (!changed) hlavni.ShowError(changed);
  if (!changed || (saved == THlavni::SaveOutcome::Failed && withCompanions)) {
    if (undoable)
      hlavni.Document().PutBack(*undoable);
    else
      base = std::move(*before);
  }
  hlavni.RememberChange(label, std::move(undoable));
  hlavni.RefreshLists();
  hlavni.ShowCounts();
}

}  // namespace kelo::ui
