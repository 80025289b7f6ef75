/*
 * Asks for one name, and for a construct also its opposite, in a dialog whose purpose is read from
 * the main window's Tag each time it opens and each time OK is pressed. Activation resets the
 * fields and labels for that mode, and typing a construct name proposes an opposite. OK checks the
 * name, changes the base and keeps the saved consultations' columns in step when a construct is
 * inserted or renamed. It then refreshes the lists and saves, except for triads. The dialog's own
 * Tag and RenamedConstruct carry positions between it, its callers and the rating dialog.
 */
#include "Nkon.h"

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
#include "ZadejTab.h"
#include "consultation/Consultations.h"
#include "elicitation/Naming.h"

namespace kelo::ui {
namespace {

std::string Std(const QString& text) { return text.toStdString(); }

// The consultations file that goes with the grid file the main window currently names.
std::filesystem::path ConsultationsFileOf(const THlavni& hlavni) {
  return ConsultationsFileName(std::filesystem::path(Std(hlavni.CurrentFileName())));
}

}  // namespace

TNovy::TNovy(Forms& forms, QWidget* parent) : QDialog(parent), forms_(forms) {
  setObjectName(QStringLiteral("Novy"));
  setWindowTitle(QString());
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
  setModal(true);
  ApplyBackground(this);

  Label1 = new QLabel(this);
  Trojice = new QLabel(this);
  ApplyBoldText(Trojice, ObjectColor());
  Label3 = new QLabel(QStringLiteral("dva mají a jeden nemá :"), this);
  Edit1 = new QLineEdit(this);
  Edit1->setMinimumWidth(260);
  Label4 = new QLabel(QStringLiteral("Název opačné vlastnosti :"), this);
  Edit2 = new QLineEdit(QStringLiteral("ne"), this);
  ApplyBoldText(Edit2, ConstructColor());
  OKBtn = new QPushButton(QStringLiteral("OK"), this);
  OKBtn->setDefault(true);
  Storno = new QPushButton(QStringLiteral("Storno"), this);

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
  // The opposite stays hidden until a construct name is typed.
  ShowOpposite(false);
}

// Read at every use rather than kept, so OK acts on the main window's Tag as it stands at that
// moment.
int TNovy::Mode() const { return forms_.Hlavni->Tag; }

void TNovy::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  FormActivate();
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
  // An object name is shown in the object colour, and a name in any other mode in the construct
  // colour.
  ApplyBoldText(Edit1, mode == 2 ? ObjectColor() : ConstructColor());
  switch (mode) {
    case 1:
      Label1->setText(QStringLiteral("Zadejte nějakou významnou vlastnost, kterou z objektů"));
      Trojice->setText(QString::fromStdString(TriadText(forms_.Hlavni->Base(), Tag)));
      // The position advances at activation, so Storno still moves on to
      // the next triad.
      ++Tag;
      break;
    case 2:
      Label1->setText(QStringLiteral("Zadejte nový objekt :"));
      break;
    case 3:
      Label1->setText(QStringLiteral("Zadejte nový konstrukt :"));
      break;
    case 5: {
      Label1->setText(QStringLiteral("Opravte jméno konstruktu :"));
      const auto& base = forms_.Hlavni->Base();
      // With an out-of-range position the fields stay empty, and OK cannot rename anything.
      if (RenamedConstruct >= 0 && RenamedConstruct < base.K().size()) {
        Edit1->setText(QString::fromStdString(base.K().name(RenamedConstruct)));
        // Set after the name, because that name's change signal has just put a proposed opposite
        // here.
        Edit2->setText(QString::fromStdString(base.K()[RenamedConstruct].Opposite));
      }
      break;
    }
    default:
      break;
  }
  Edit1->setFocus();
}

void TNovy::Edit1Change() {
  // Mode 2 names an object, and an object has no opposite.
  if (Mode() == 2) return;
  // Every change of the name replaces the opposite, so an opposite typed first is lost once the
  // name is edited.
  Edit2->setText(QString::fromStdString(DefaultOpposite(Std(Edit1->text()))));
  ShowOpposite(true);
}

void TNovy::OKBtnClick() {
  // A refused name keeps the dialog open, so the user can correct it.
  if (!ApplyMode()) return;
  accept();
  THlavni& hlavni = *forms_.Hlavni;
  hlavni.RefreshLists();
  // A triad (mode 1) is not saved here. A failed save skips the counts, and SaveBase has already
  // reported it.
  if (Mode() > 1 && !hlavni.SaveBase()) return;
  hlavni.ShowCounts();
}

bool TNovy::ApplyMode() {
  THlavni& hlavni = *forms_.Hlavni;
  KnowledgeBase& base = hlavni.Base();
  const std::string name = Std(Edit1->text());
  const std::string opposite = Std(Edit2->text());
  const int mode = Mode();
  // An object is checked by its name alone, while a rename also passes the construct it replaces.
  const Status accepted = mode == 2   ? AcceptObjectName(base, name)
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
      // The rating dialog opens on the object that was just added.
      if (position.ok() && forms_.ZadejTab) forms_.ZadejTab->Tag = *position;
      return position.ok();
    }
    case 3: {
      const auto position = base.AddNewConstruct(name, opposite);
      if (!position.ok()) return false;
      // The new position is left in Tag, and the rating dialog opens on that construct's tab.
      Tag = *position;
      // Inserts a column for the new construct into the saved consultations. A failure here is
      // shown, but the construct stays and the dialog still closes.
      const auto inserted = InsertConstructIntoConsultations(ConsultationsFileOf(hlavni), Tag, base.K().size());
      if (!inserted.ok()) hlavni.ShowError(inserted);
      return true;
    }
    case 5: {
      if (RenamedConstruct < 0 || RenamedConstruct >= base.K().size()) return false;
      // Kept because RenamedConstruct is overwritten with the new position below.
      const int from = RenamedConstruct;
      const auto position = base.ReplaceConstruct(from, name, opposite);
      if (!position.ok()) return false;
      // Follows the construct to its new place. For example, a rename from position 2 that lands
      // at 0 leaves RenamedConstruct at 0 and moves consultation column 2 to column 0.
      RenamedConstruct = *position;
      const auto moved = MoveConstructInConsultations(ConsultationsFileOf(hlavni), from, *position, base.K().size());
      if (!moved.ok()) hlavni.ShowError(moved);
      return true;
    }
    default:
      // Any other mode changes nothing and keeps the dialog open.
      return false;
  }
}

}  // namespace kelo::ui
