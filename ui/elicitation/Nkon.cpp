#include "Nkon.h"

#include <QFontMetrics>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

#include "Forms.h"
#include "Look.h"
#include "SimilarWarning.h"
#include "Unit1.h"
#include "UserDialogs.h"
#include "ZadejTab.h"
#include "elicitation/Naming.h"
#include "editing/GridEdits.h"
#include "analysis/Implications.h"
#include "model/NameRule.h"

#include <algorithm>
#include <optional>
#include <utility>
#include <vector>

namespace kelo::ui {
namespace {

std::string Std(const QString& text) { return text.toStdString(); }

}  // namespace

TNovy::TNovy(Forms& forms, QWidget* parent) : QDialog(parent), forms_(forms) {
  setObjectName(QStringLiteral("Novy"));
  SetBlankTitle(this);
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
  setModal(true);
  ApplyBackground(this);

  Label1 = new QLabel(this);
  Trojice = new QLabel(this);
  ApplyBoldText(Trojice, ObjectColor());
  Label3 = new QLabel(tr("dva mají a jeden nemá :"), this);
  Edit1 = new QLineEdit(this);
  Edit1->setMinimumWidth(260);
  Label4 = new QLabel(tr("Název opačné vlastnosti :"), this);
  Edit2 = new QLineEdit(QStringLiteral("ne"), this);
  ApplyBoldText(Edit2, ConstructColor());
  OKBtn = new QPushButton(QStringLiteral("OK"), this);
  OKBtn->setDefault(true);
  Storno = new QPushButton(tr("Storno"), this);

  auto* fields = new QGridLayout;
  fields->addWidget(Label3, 0, 0);
  fields->addWidget(Edit1, 0, 1);
  fields->addWidget(Label4, 1, 0);
  fields->addWidget(Edit2, 1, 1);
  auto* text = new QVBoxLayout;
  text->addWidget(Label1);
  text->addWidget(Trojice);
  text->addLayout(fields);
  auto* top = new QHBoxLayout;
  top->addLayout(text, 1);
  top->addWidget(EmblemLabel(this, 60), 0, Qt::AlignTop);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(OKBtn);
  buttons->addWidget(Storno);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(top);
  layout->addLayout(buttons);

  connect(Edit1, &QLineEdit::textChanged, this, &TNovy::Edit1Change);
  connect(OKBtn, &QPushButton::clicked, this, &TNovy::OKBtnClick);
  connect(Storno, &QPushButton::clicked, this, &QDialog::reject);
  ShowOpposite(false);
}

int TNovy::Mode() const { return forms_.Hlavni->Tag; }

void TNovy::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  FormActivate();
}

void TNovy::KeepSize(int mode) {
  // The opposite appears with the first letter typed; the room for it is
  // kept from the start, so the dialog does not jump under the user's hands.
  for (QWidget* field : {static_cast<QWidget*>(Label4), static_cast<QWidget*>(Edit2)}) {
    QSizePolicy policy = field->sizePolicy();
    policy.setRetainSizeWhenHidden(mode != 2);
    field->setSizePolicy(policy);
  }
  // Every triad is as wide as the widest object name, so the three triads of
  // a start show in one size.
  int widest = 0;
  if (mode == 1) {
    const QFontMetrics metrics(Trojice->font());
    const auto& objects = forms_.Hlavni->Base().O();
    for (int o = 0; o < objects.size(); ++o)
      widest = std::max(widest, metrics.horizontalAdvance(QString::fromStdString(objects.name(o)) + u','));
    widest = std::min(widest, 900);
  }
  Trojice->setMinimumWidth(widest);
  layout()->activate();
  const QSize size = sizeHint().expandedTo(minimumSizeHint());
  if (size == this->size()) return;
  resize(size);
  // Still centred on the screen in its new size.
  if (const QScreen* shownOn = screen()) move(shownOn->availableGeometry().center() - rect().center());
}

void TNovy::ShowOpposite(bool shown) {
  Label4->setVisible(shown);
  Edit2->setVisible(shown);
}

void TNovy::FormActivate() {
  const int mode = Mode();
  const bool triad = mode == 1;
  {
    // Clearing the name must not propose an opposite before the mode says so.
    const QSignalBlocker blocker(Edit1);
    Edit1->clear();
  }
  Edit2->setText(QStringLiteral("ne"));
  ShowOpposite(false);
  Trojice->setVisible(triad);
  Label3->setVisible(triad);
  ApplyBoldText(Edit1, mode == 2 || mode == 6 ? ObjectColor() : ConstructColor());
  switch (mode) {
    case 1:
      Label1->setText(tr("Zadejte nějakou významnou vlastnost, kterou z objektů"));
      Trojice->setText(QString::fromStdString(TriadText(forms_.Hlavni->Base(), Tag)));
      // The position advances at activation, so Storno still moves on to
      // the next triad.
      ++Tag;
      break;
    case 2:
      Label1->setText(tr("Zadejte nový objekt :"));
      break;
    case 3:
      Label1->setText(tr("Zadejte nový konstrukt :"));
      break;
    case 5: {
      Label1->setText(tr("Opravte jméno konstruktu :"));
      const auto& base = forms_.Hlavni->Base();
      if (RenamedConstruct >= 0 && RenamedConstruct < base.K().size()) {
        Edit1->setText(QString::fromStdString(base.K().name(RenamedConstruct)));
        Edit2->setText(QString::fromStdString(base.K()[RenamedConstruct].Opposite));
      }
      break;
    }
    case 6: {
      Label1->setText(tr("Opravte jméno objektu :"));
      const auto& base = forms_.Hlavni->Base();
      if (RenamedObject >= 0 && RenamedObject < base.O().size())
        Edit1->setText(QString::fromStdString(base.O().name(RenamedObject)));
      break;
    }
    default:
      break;
  }
  KeepSize(mode);
  Edit1->setFocus();
}

void TNovy::Edit1Change() {
  if (Mode() == 2 || Mode() == 6) return;
  Edit2->setText(QString::fromStdString(DefaultOpposite(Std(Edit1->text()))));
  ShowOpposite(true);
}

void TNovy::OKBtnClick() {
  THlavni& hlavni = *forms_.Hlavni;
  // A new or renamed construct also changes the saved consultations' columns
  // (and a renamed one its accepted implications): ApplyMode stages them to
  // go in the grid's own save. Should that fail, the change is taken back and
  // the dialog stays open; the files never changed.
  staged_ = false;
  const int tagBefore = Tag, renamedBefore = RenamedConstruct;
  auto undoable = hlavni.StateForUndo();
  // The state for undo puts the base back; only without one is a copy kept.
  std::optional<KnowledgeBase> before;
  if (!undoable) before = hlavni.Base();
  const QString label = StepLabel();
  if (!ApplyMode()) return;
  // Called on every way out: a change taken back after a failed save makes
  // no step.
  const auto remember = [&] { hlavni.RememberChange(label, std::move(undoable)); };
  // A base never saved asks for its file here; cancelled, it keeps the change
  // in memory and stays unsaved.
  const bool withCompanions = std::exchange(staged_, false) && hlavni.HasFiles();
  if (Mode() > 1 && hlavni.SaveChanged() == THlavni::SaveOutcome::Failed) {
    if (withCompanions) {
      if (undoable)
        hlavni.Document().PutBack(*undoable);
      else
        hlavni.Base() = std::move(*before);
      Tag = tagBefore;
      RenamedConstruct = renamedBefore;
      remember();
      hlavni.RefreshLists();
      return;
    }
    remember();
    accept();
    hlavni.RefreshLists();
    return;
  }
  remember();
  accept();
  hlavni.RefreshLists();
  hlavni.ShowCounts();
}

bool TNovy::Stage(const ConsultationTable* consultations, const std::vector<std::string>* accepted) {
  if (auto changed = forms_.Hlavni->Document().ChangeCompanions(consultations, accepted); !changed) {
    forms_.Hlavni->ShowError(changed);
    return false;
  }
  staged_ = consultations || accepted;
  return true;
}

QString TNovy::StepLabel() const {
  const KnowledgeBase& base = forms_.Hlavni->Base();
  const QString name = Edit1->text();
  switch (Mode()) {
    case 2:
      return tr("nový objekt %1").arg(name);
    case 5:
      if (RenamedConstruct >= 0 && RenamedConstruct < base.ConstructCount())
        return tr("přejmenování konstruktu %1 na %2")
            .arg(QString::fromStdString(base.K().name(RenamedConstruct)), name);
      break;
    case 6:
      if (RenamedObject >= 0 && RenamedObject < base.ObjectCount())
        return tr("přejmenování objektu %1 na %2")
            .arg(QString::fromStdString(base.O().name(RenamedObject)), name);
      break;
    default:
      break;
  }
  return tr("nový konstrukt %1").arg(name);
}

bool TNovy::ApplyMode() {
  THlavni& hlavni = *forms_.Hlavni;
  KnowledgeBase& base = hlavni.Base();
  // Blanks typed at the ends would not show in the lists.
  const std::string name(TrimmedName(Std(Edit1->text())));
  const std::string opposite(TrimmedName(Std(Edit2->text())));
  const int mode = Mode();
  const Status accepted = mode == 2   ? AcceptObjectName(base, name)
                          : mode == 6 ? AcceptObjectName(base, name, RenamedObject)
                          : mode == 5 ? AcceptConstructName(base, name, opposite, RenamedConstruct)
                                      : AcceptConstructName(base, name, opposite);
  if (!accepted.ok()) {
    forms_.dialogs->Notice(this, QString::fromStdString(accepted.message()));
    return false;
  }
  switch (mode) {
    case 1:
      // The triad constructs assume the five start objects; any other base
      // gets an ordinary construct so both copies of the ratings stay aligned.
      if (base.O().size() == 5 && base.K().size() < 3)
        return base.AddTriadConstruct(name, opposite).ok();
      return base.AddNewConstruct(name, opposite).ok();
    case 2: {
      const auto position = base.AddNewObject(name);
      if (position.ok()) AddedObject = *position;
      // Its ratings are given in the rating dialog that follows; those not
      // given stay unrated rather than pass for neutral ones.
      if (position.ok())
        for (int k = 0; k < base.ConstructCount(); ++k) base.SetUnrated(*position, k);
      if (position.ok() && forms_.Warning) forms_.Warning->Expect(PairKind::Objects, base.O().name(*position));
      return position.ok();
    }
    case 3: {
      // Read before the construct is added, so each column stays its own.
      ConsultationTable consultations;
      if (auto names = hlavni.Document().ConsultationsInto(consultations); !names) {
        hlavni.ShowError(names.status());
        return false;
      }
      const auto position = base.AddNewConstruct(name, opposite);
      if (!position.ok()) return false;
      // Rated object by object in the round that follows; a round stopped
      // early leaves the rest unrated.
      for (int o = 0; o < base.ObjectCount(); ++o) base.SetUnrated(o, *position);
      consultations.InsertColumn(*position);
      // Saved consultations that cannot take the new column would end up a
      // construct off; the construct goes again and nothing is saved.
      if (!Stage(consultations.consultations().empty() ? nullptr : &consultations, nullptr)) {
        base.RemoveConstruct(*position);
        return false;
      }
      Tag = *position;
      if (forms_.Warning) forms_.Warning->Expect(PairKind::Constructs, base.K().name(*position));
      return true;
    }
    case 5: {
      if (RenamedConstruct < 0 || RenamedConstruct >= base.K().size()) return false;
      const int from = RenamedConstruct;
      const std::string oldName = base.K().name(from), oldOpposite = base.K()[from].Opposite;
      auto accepted = hlavni.Document().Implications();
      ConsultationTable consultations;
      auto names = hlavni.Document().ConsultationsInto(consultations);
      if (!accepted || !names) {
        hlavni.ShowError(!accepted ? accepted.status() : names.status());
        return false;
      }
      // Accepted implications are stored by the construct's names: they are
      // rewritten, or they would come back as proposals.
      const auto naming = ImplicationsOfConstruct(base, *accepted, from);
      const auto position = base.ReplaceConstruct(from, name, opposite);
      if (!position.ok()) return false;
      if (*position != from && from < consultations.ColumnCount() && *position < consultations.ColumnCount())
        consultations.MoveColumn(from, *position);
      if (!naming.empty()) RenameInImplications(base, *accepted, naming, from, *position);
      if (!Stage(consultations.consultations().empty() ? nullptr : &consultations, naming.empty() ? nullptr : &*accepted)) {
        // Nothing was written: the old name comes back.
        if (const auto back = base.ReplaceConstruct(*position, oldName, oldOpposite); back.ok()) RenamedConstruct = *back;
        return false;
      }
      RenamedConstruct = *position;
      return true;
    }
    case 6: {
      if (RenamedObject < 0 || RenamedObject >= base.O().size()) return false;
      const std::string oldName = base.O().name(RenamedObject);
      const auto position = base.RenameObject(RenamedObject, name);
      if (!position.ok()) return false;
      emit hlavni.ObjectRenamed(oldName, base.O().name(*position));
      RenamedObject = *position;
      return true;
    }
    default:
      return false;
  }
}

}  // namespace kelo::ui
