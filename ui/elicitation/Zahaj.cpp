#include "Zahaj.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QVBoxLayout>

#include "Forms.h"
#include "Look.h"
#include "Nkon.h"
#include "Unit1.h"
#include "UserDialogs.h"
#include "ZadejTab.h"
#include "elicitation/StartEntries.h"

namespace kelo::ui {

TZahaj::TZahaj(Forms& forms, QWidget* parent) : QDialog(parent), forms_(forms) {
  setObjectName(QStringLiteral("Zahaj"));
  setWindowTitle(tr("Zahájíme tím, že zadáme 5 objektů :"));
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
  ApplyBackground(this);

  auto* fields = new QFormLayout;
  for (int i = 0; i < 5; ++i) {
    Edits[i] = new QLineEdit(this);
    Edits[i]->setObjectName(QStringLiteral("Edit%1").arg(i + 1));
    Edits[i]->setMinimumWidth(260);
    ApplyBoldText(Edits[i], ObjectColor());
    Duvody[i] = new QLabel(this);
    Duvody[i]->setObjectName(QStringLiteral("Duvod%1").arg(i + 1));
    ApplyBoldText(Duvody[i], QColor(0xd0, 0, 0));
    Duvody[i]->hide();
    // Editing a refused name takes its mark away.
    connect(Edits[i], &QLineEdit::textEdited, this, [this, i] { MarkRefused(i, QString()); });
    auto* row = new QHBoxLayout;
    row->addWidget(Edits[i], 1);
    row->addWidget(Duvody[i]);
    fields->addRow(tr("%1. objekt :").arg(i + 1), row);
  }
  // Enter presses the focused button, else OK; the button Enter would press
  // shows the default frame.
  OKBtn = new QPushButton(QStringLiteral("OK"), this);
  OKBtn->setAutoDefault(true);
  OKBtn->setDefault(true);
  CancelBtn = new QPushButton(tr("Storno"), this);
  CancelBtn->setAutoDefault(true);
  auto* top = new QHBoxLayout;
  top->addLayout(fields, 1);
  top->addWidget(EmblemLabel(this, 60), 0, Qt::AlignTop);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(OKBtn);
  buttons->addWidget(CancelBtn);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(top);
  layout->addLayout(buttons);

  connect(OKBtn, &QPushButton::clicked, this, &TZahaj::Hotovo);
  connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
}

void TZahaj::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  for (int i = 0; i < 5; ++i) MarkRefused(i, QString());
  Edits[0]->setFocus();
}

void TZahaj::keyPressEvent(QKeyEvent* event) {
  // Enter in a field but the last moves on to the next field; anywhere else
  // the dialog presses the focused button or OK.
  if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
    for (int i = 0; i + 1 < 5; ++i) {
      if (focusWidget() == Edits[i]) {
        Edits[i + 1]->setFocus(Qt::TabFocusReason);
        Edits[i + 1]->selectAll();
        return;
      }
    }
  }
  QDialog::keyPressEvent(event);
}

void TZahaj::MarkRefused(int field, const QString& reason) {
  QLineEdit* edit = Edits[field];
  const bool refused = !reason.isEmpty();
  Duvody[field]->setText(reason);
  Duvody[field]->setVisible(refused);
  edit->setToolTip(reason);
  if (edit->property("refused").toBool() == refused) return;
  edit->setProperty("refused", refused);
  edit->setStyleSheet(refused ? QStringLiteral("QLineEdit { border: 2px solid #d00000; background: #ffe4e4; }")
                              : QString());
}

std::array<QString, 5> TZahaj::RefusalReasons(const std::array<StartEntryResult, kStartEntryCount>& results) const {
  std::array<QString, 5> reasons;
  for (int i = 0; i < 5; ++i) {
    const QString name = QString::fromStdString(TrimEntry(Edits[i]->text().toStdString()));
    if (results[i].outcome == StartEntryOutcome::kEmpty) reasons[i] = tr("Jméno chybí.");
    if (results[i].outcome == StartEntryOutcome::kUnstorable) reasons[i] = QString::fromStdString(results[i].message);
    if (name.isEmpty()) continue;
    // The files take the lower of two equal names; the user reads from the
    // top, so the lower one is the repeat.
    for (int earlier = 0; earlier < i; ++earlier) {
      const QString other = QString::fromStdString(TrimEntry(Edits[earlier]->text().toStdString()));
      if (name.compare(other, Qt::CaseInsensitive) == 0) {
        reasons[i] = tr("Stejné jméno jako %1. objekt.").arg(earlier + 1);
        break;
      }
    }
  }
  return reasons;
}

void TZahaj::reject() {
  THlavni& hlavni = *forms_.Hlavni;
  hlavni.Base().Clear();
  hlavni.RefreshLists();
  QDialog::reject();
}

void TZahaj::Hotovo() {
  KnowledgeBase& base = forms_.Hlavni->Base();
  // Each OK takes the five fields as they stand: what an earlier OK of this
  // dialog took gives way to the corrected entries. The base was empty when
  // the dialog opened.
  base.Clear();
  std::array<std::string, 5> texts;
  std::array<std::string_view, 5> entries;
  for (int i = 0; i < 5; ++i) {
    texts[i] = Edits[i]->text().toStdString();
    entries[i] = texts[i];
  }
  const auto results = AcceptStartEntries(base, entries);
  const auto reasons = RefusalReasons(results);
  int firstRefused = -1;
  for (int i = 0; i < 5; ++i) {
    MarkRefused(i, reasons[i]);
    if (!reasons[i].isEmpty() && firstRefused < 0) firstRefused = i;
  }
  if (base.O().size() == 5) {
    accept();
    RunStartSequence();
    return;
  }
  // Blank and repeated names are only marked; a name the files could not
  // hold is explained.
  for (int i = 0; i < 5; ++i) {
    if (results[i].outcome == StartEntryOutcome::kUnstorable) {
      forms_.dialogs->Notice(this, QString::fromStdString(results[i].message));
      firstRefused = i;
      break;
    }
  }
  if (firstRefused >= 0) {
    Edits[firstRefused]->setFocus(Qt::OtherFocusReason);
    Edits[firstRefused]->selectAll();
  }
}

void TZahaj::RunStartSequence() {
  THlavni& hlavni = *forms_.Hlavni;
  hlavni.RefreshLists();
  hlavni.ShowLists(true, false);
  forms_.Novy->Tag = 0;
  for (int triad = 0; triad < 3; ++triad) forms_.Novy->exec();
  hlavni.RefreshLists();
  hlavni.ShowLists(true, true);
  TZadejTab& rating = *forms_.ZadejTab;
  for (int i = 0; i < 5; ++i) {
    rating.Tag = i;
    rating.Panel3->setText(QString::fromStdString(hlavni.Base().O().name(i)));
    rating.Sesit->setCurrentIndex(0);
    rating.ShowModal();
    // With every triad cancelled there is nothing to rate; one notice is enough.
    if (hlavni.Base().K().empty()) break;
  }
  hlavni.EnableBaseMenus();
  forms_.dialogs->Notice(&hlavni, tr("Nyní doporučuji zadané údaje uložit."));
}

}  // namespace kelo::ui
