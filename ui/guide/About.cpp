/*
 * Builds the about box once in its constructor: a sunken frame holding a raised one, with the
 * emblem, product name and version at the top and four wrapped lines of text below, and a centred
 * OK button that accepts the dialog. ShowModal only sets the modality and then runs exec.
 */
#include "About.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "Look.h"

namespace kelo::ui {

TAboutBox::TAboutBox(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("AboutBox"));
  setWindowTitle(tr("O programu"));
  // Only a title and a close box: the box cannot be minimized or maximized.
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
  ApplyBackground(this);

  auto* panel1 = new QFrame(this);
  panel1->setObjectName(QStringLiteral("Panel1"));
  panel1->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  panel1->setLineWidth(2);
  // The raised frame inside the sunken one gives the double bevel; the 3-pixel margins below keep
  // them apart.
  auto* inner = new QFrame(panel1);
  inner->setFrameStyle(QFrame::Panel | QFrame::Raised);
  inner->setLineWidth(2);

  ProgramIcon = EmblemLabel(inner, 72);
  ProgramIcon->setObjectName(QStringLiteral("ProgramIcon"));
  ProductName = new QLabel(QStringLiteral("KELO"), inner);
  // Oranda CE where it is installed; otherwise a large bold serif.
  QFont display(QStringLiteral("Oranda CE"), 28, QFont::Bold);
  display.setStyleHint(QFont::Serif);
  ProductName->setFont(display);
  Version = new QLabel(tr("Verze 3.1"), inner);
  Label1 = new QLabel(tr("Získávání znalostí od experta metodou repertoárových mřížek"), inner);
  Comments = new QLabel(tr("Báze znalostí, její rozbor a konzultace nad ní"), inner);
  Label2 = new QLabel(tr("Uživatelské rozhraní v češtině, soubory v kódování Windows-1250"), inner);
  // qVersion reports the Qt library loaded at run time.
  Label3 = new QLabel(tr("Sestaveno s knihovnou Qt %1 a ICU").arg(QString::fromLatin1(qVersion())), inner);
  // Word wrap together with the fixed width of 420 keeps long lines from widening the box.
  for (QLabel* label : {Label1, Comments, Label2, Label3}) label->setWordWrap(true);
  OKButton = new QPushButton(QStringLiteral("OK"), this);
  OKButton->setDefault(true);

  auto* title = new QVBoxLayout;
  title->addWidget(ProductName);
  title->addWidget(Version);
  auto* head = new QHBoxLayout;
  head->addWidget(ProgramIcon);
  head->addSpacing(12);
  head->addLayout(title, 1);
  auto* texts = new QVBoxLayout(inner);
  texts->addLayout(head);
  texts->addSpacing(8);
  for (QLabel* label : {Label1, Comments, Label2, Label3}) texts->addWidget(label);
  auto* outer = new QVBoxLayout(panel1);
  outer->setContentsMargins(3, 3, 3, 3);
  outer->addWidget(inner);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(OKButton);
  buttons->addStretch();
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(panel1);
  layout->addLayout(buttons);
  setFixedWidth(420);

  connect(OKButton, &QPushButton::clicked, this, &QDialog::accept);
}

void TAboutBox::ShowModal() {
  // Set before exec, so that exec does not make the box application modal and the guide and other
  // top-level windows stay usable.
  setWindowModality(Qt::WindowModal);
  exec();
}

}  // namespace kelo::ui
