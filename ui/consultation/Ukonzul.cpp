#include "Ukonzul.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QCompleter>
#include <QCoreApplication>
#include <QEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QTabBar>
#include <QVBoxLayout>

#include <algorithm>

#include "KeyboardChoice.h"
#include "ConstructSearch.h"
#include "Forms.h"
#include "Look.h"
#include "RatingSlider.h"
#include "Udoporu.h"
#include "Unit1.h"
#include "UserDialogs.h"
#include "WaitCursor.h"
#include "consultation/Recommendation.h"

namespace kelo::ui {
namespace {

QString Hint() { return QCoreApplication::translate("kelo::ui::TKonzul", "Zadejte název konzultace nebo vyberte. Potom na něj dvakrát klikněte."); }

QColor NameColor() { return QColor(0, 128, 0); }

}  // namespace

TKonzul::TKonzul(Forms& forms, QWidget* parent) : QDialog(parent), forms_(forms) {
  setObjectName(QStringLiteral("Konzul"));
  setWindowTitle(tr("Konzultace bude mít název :"));
  setModal(true);
  ApplyBackground(this);

  Panel1 = new QFrame(this);
  Panel1->setFrameStyle(QFrame::Panel | QFrame::Raised);
  Testy = new QComboBox(Panel1);
  Testy->setObjectName(QStringLiteral("Testy"));
  Testy->setEditable(true);
  Testy->setInsertPolicy(QComboBox::NoInsert);
  // Completing a saved name must not change the letter case the user typed:
  // later windows show the name as typed.
  Testy->completer()->setCaseSensitivity(Qt::CaseSensitive);
  Testy->setMinimumWidth(360);
  ApplyBoldText(Testy, NameColor());
  // The keyboard's keys reach the box itself, the mouse's clicks its text field.
  Testy->installEventFilter(this);
  Testy->lineEdit()->installEventFilter(this);
  // A name chosen from the drop-down is picked as a typed one is.
  connect(Testy, &QComboBox::activated, this, [this] { Volba(); });
  auto* top = new QHBoxLayout(Panel1);
  top->addWidget(Testy, 1);
  top->addWidget(EmblemLabel(Panel1, 48));

  Panel3 = new QFrame(this);
  Hodn = new QTabBar(Panel3);
  Hodn->setUsesScrollButtons(true);
  KeepScrollButtonsOutOfTabOrder(Hodn);
  Hodn->setExpanding(false);
  // Hundreds of tabs must not widen the dialog: the tabs scroll instead.
  Hodn->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
  ApplyBoldText(Hodn, ConstructColor());
  Hledej = new ConstructSearch(Hodn, Panel3);
  Hledej->setObjectName(QStringLiteral("HledejKonstrukt"));
  Hledej->nothingToChoose = [this] { OKBtn->click(); };
  // Narrower than in the rating dialog, so a row of tabs still shows beside it.
  Hledej->setMinimumContentsLength(14);
  Posun = new RatingSlider(Panel3);
  Posun->setMinimumWidth(420);
  KP = new QLabel(Panel3);
  T = new QLabel(QStringLiteral("0"), Panel3);
  T->setAlignment(Qt::AlignCenter);
  ZP = new QLabel(Panel3);
  ZP->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  for (QLabel* label : {KP, T, ZP}) ApplyBoldText(label, ConstructColor());
  vaha = new QGroupBox(tr("V tomto případě je"), Panel3);
  ApplyBoldText(vaha, ConstructColor());
  vahaItems = new QButtonGroup(this);
  auto* weights = new QVBoxLayout(vaha);
  int item = 0;
  for (const QString& text : {tr("velmi důležité"), tr("trochu důležité"), tr("vůbec nedůležité")}) {
    auto* button = new QRadioButton(text, vaha);
    vahaItems->addButton(button, item++);
    weights->addWidget(button);
  }
  auto* poles = new QHBoxLayout;
  poles->addWidget(KP, 1);
  poles->addWidget(T, 1);
  poles->addWidget(ZP, 1);
  auto* tabs = new QHBoxLayout;
  tabs->addWidget(Hodn, 1);
  tabs->addWidget(Hledej);
  auto* editing = new QVBoxLayout(Panel3);
  editing->addLayout(tabs);
  editing->addWidget(Posun);
  editing->addLayout(poles);
  editing->addWidget(vaha);

  Panel2 = new QFrame(this);
  OKBtn = new QPushButton(QStringLiteral("OK"), Panel2);
  OKBtn->setDefault(true);
  auto* bottom = new QHBoxLayout(Panel2);
  bottom->addStretch();
  bottom->addWidget(OKBtn);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(Panel1);
  layout->addWidget(Panel3, 1);
  layout->addWidget(Panel2);

  connect(Hodn, &QTabBar::currentChanged, this, &TKonzul::HodnChange);
  connect(Posun, &QSlider::valueChanged, this, &TKonzul::PosunChange);
  connect(vahaItems, &QButtonGroup::idClicked, this, &TKonzul::vahaClick);
  CheckOnArrows(vahaItems);
  connect(OKBtn, &QPushButton::clicked, this, &TKonzul::OKBtnClick);
  SetHints(true);
}

void TKonzul::SetHints(bool shown) {
  const QString hint = shown ? Hint() : QString();
  for (QWidget* widget : {static_cast<QWidget*>(this), static_cast<QWidget*>(Panel1),
                          static_cast<QWidget*>(Testy), static_cast<QWidget*>(Testy->lineEdit())})
    widget->setToolTip(hint);
}

QString TKonzul::ConsultationName() const { return Testy->currentText(); }

void TKonzul::ClearNames() {
  Testy->clear();
  Testy->setEditText(QString());
}

void TKonzul::ShowModal() {
  const KnowledgeBase& base = forms_.Hlavni->Base();
  if (base.K().empty()) {
    forms_.dialogs->Notice(forms_.Hlavni,
                           tr("Báze nemá žádný konstrukt, podle kterého by šlo konzultovat."));
    return;
  }
  // Edits not saved on an earlier visit are gone. A file that cannot be read
  // keeps the dialog shut: its OK would overwrite the saved consultations.
  auto names = forms_.Hlavni->Document().ConsultationsInto(Ulozene);
  if (!names) {
    forms_.Hlavni->ShowError(names.status());
    return;
  }
  Tag = -1;
  ClearNames();
  for (const auto& name : *names) Testy->addItem(QString::fromStdString(name));
  Testy->setEditText(QString());
  FormActivate();
  exec();
}

void TKonzul::FormActivate() {
  // Hundreds of construct tabs take a moment to lay out.
  const WaitCursor waiting;
  Panel2->hide();
  Panel3->hide();
  const QSignalBlocker blocker(Hodn);
  while (Hodn->count() > 0) Hodn->removeTab(Hodn->count() - 1);
  const auto& constructs = forms_.Hlavni->Base().K();
  QStringList entries;
  entries.reserve(constructs.size());
  for (int k = 0; k < constructs.size(); ++k) {
    Hodn->addTab(QString::number(k + 1) + u'.');
    Hodn->setTabToolTip(k, QString::fromStdString(constructs.name(k) + " / " + constructs[k].Opposite));
    entries << ConstructSearch::Entry(k, constructs.name(k), constructs[k].Opposite);
  }
  Hodn->setCurrentIndex(0);
  Hledej->SetEntries(entries);
  Hledej->FollowTab(0);
  KP->setText(QString::fromStdString(constructs.name(0)));
  ZP->setText(QString::fromStdString(constructs[0].Opposite));
  Testy->setFocus();
  FitAndCentre();
  centreWhenFramed_ = true;
}

bool TKonzul::event(QEvent* event) {
  if (event->type() == QEvent::WindowActivate && centreWhenFramed_) {
    centreWhenFramed_ = false;
    FitAndCentre();
  }
  return QDialog::event(event);
}

void TKonzul::FitAndCentre() {
  // The panels just shown or hidden are laid out first, so the size follows
  // them both ways: a later opening does not keep an earlier, larger size.
  layout()->activate();
  resize(sizeHint().expandedTo(minimumSizeHint()));
  const QWidget* main = forms_.Hlavni;
  if (main && main->isVisible())
    move(main->frameGeometry().center() - QPoint(frameGeometry().width() / 2, frameGeometry().height() / 2));
}

bool TKonzul::eventFilter(QObject* watched, QEvent* event) {
  if (watched == Testy || watched == Testy->lineEdit()) {
    if (event->type() == QEvent::MouseButtonDblClick && watched == Testy->lineEdit()) {
      Volba();
      return true;
    }
    if (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease) {
      const int key = static_cast<QKeyEvent*>(event)->key();
      if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        // Enter picks the name; it must not reach the OK button.
        if (event->type() == QEvent::KeyRelease) Volba();
        return true;
      }
    }
  }
  return QDialog::eventFilter(watched, event);
}

void TKonzul::Volba() {
  const QString name = Testy->currentText();
  // A saved consultation is picked whatever its name, also an empty one read
  // from the file; only a new name must be one the file can hold.
  const bool saved = FindConsultation(Ulozene, name.toStdString()) >= 0;
  if (auto status = ConsultationTable::CheckConsultationName(name.toStdString()); !saved && !status) {
    forms_.dialogs->Notice(this, QString::fromStdString(status.message()));
    return;
  }
  // The hints go with the first pick, for the rest of the run.
  SetHints(false);
  Panel2->show();
  Panel3->show();
  FitAndCentre();
  Tag = Ulozene.FindOrAddConsultation(name.toStdString());
  HodnChange();
}

void TKonzul::HodnChange() {
  const int k = Hodn->currentIndex();
  const auto& constructs = forms_.Hlavni->Base().K();
  if (k < 0 || k >= constructs.size()) return;
  Hledej->FollowTab(k);
  KP->setText(QString::fromStdString(constructs.name(k)));
  ZP->setText(QString::fromStdString(constructs[k].Opposite));
  if (Tag < 0) return;
  const Consultation& current = Ulozene.CurrentConsultation();
  {
    // Showing a value stores nothing, also when a stored value beyond the
    // scale shows at the slider's end.
    const QSignalBlocker blocker(Posun);
    Posun->setValue(-std::clamp(current.WishedValue(k), -100, 100));
  }
  T->setText(QString::number(-Posun->value()));
  // 100 selects item 0, 50 item 1, 0 and the filler −1 item 2.
  const int item = std::clamp((kWeightVeryImportant - current.Weight(k)) / 50, 0, 2);
  vahaItems->button(item)->setChecked(true);
}

void TKonzul::PosunChange() {
  T->setText(QString::number(-Posun->value()));
  const int k = Hodn->currentIndex();
  if (Tag < 0 || k < 0) return;
  Ulozene.SetWishedValue(k, -Posun->value());
}

void TKonzul::vahaClick(int item) {
  const int k = Hodn->currentIndex();
  if (Tag < 0 || k < 0) return;
  Ulozene.SetWeight(k, item);
}

void TKonzul::OKBtnClick() {
  if (Tag < 0) return;
  // A failed save keeps the dialog open, so the entry is not lost.
  // A base never saved keeps them in memory until its first save.
  auto undoable = forms_.Hlavni->StateForUndo();
  if (auto status = forms_.Hlavni->Document().StoreConsultations(Ulozene); !status) {
    forms_.Hlavni->ShowError(status);
    return;
  }
  forms_.Hlavni->RememberChange(
      tr("konzultace %1").arg(QString::fromStdString(Ulozene.consultations()[static_cast<std::size_t>(Tag)].Name)),
      std::move(undoable));
  accept();
  forms_.Doporu->ShowModeless();
}

}  // namespace kelo::ui
