#include "Uvysvetli.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QRadioButton>
#include <QScrollBar>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>

#include "AccessKeys.h"
#include "AnswerTabStop.h"
#include "Forms.h"
#include "Look.h"
#include "Nkon.h"
#include "Udoporu.h"
#include "Ukonzul.h"
#include "Unit1.h"
#include "ZadejTab.h"
#include "consultation/Explanation.h"

namespace kelo::ui {
namespace {

constexpr int kNameColumnWidth = 120;
constexpr int kValueColumnWidth = 110;
// A longer name is cut in the middle, its whole text in the tooltip.
constexpr int kWidestNameColumn = 420;
constexpr int kWidestTable = 900;
constexpr int kRowHeight = 18;
constexpr int kTableHeightPerRow = 25;
constexpr int kMaxTableHeight = 235;

}  // namespace

TVysvetli::TVysvetli(Forms& forms, QWidget* parent) : QDialog(parent), forms_(forms) {
  setObjectName(QStringLiteral("Vysvetli"));
  setWindowTitle(QStringLiteral("   "));
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
  setModal(true);
  setSizeGripEnabled(true);
  ApplyBackground(this);

  Udiv = new QLabel(this);
  Udiv->setFrameStyle(QFrame::Panel | QFrame::Raised);
  Udiv->setAlignment(Qt::AlignCenter);
  Udiv->setMinimumHeight(32);
  Udiv->setWordWrap(true);
  ApplyBoldText(Udiv, ObjectColor());
  Label1 = new QLabel(tr("Poměr shodných hodnocení ku opačným je"), this);
  Vysl = new QLabel(this);
  ApplyBoldText(Vysl, Qt::black);

  table_ = new QStandardItemModel(0, 4, this);
  Tabul = new QTableView(this);
  Tabul->setModel(table_);
  Tabul->setEditTriggers(QAbstractItemView::NoEditTriggers);
  Tabul->setSelectionMode(QAbstractItemView::NoSelection);
  // Tab leaves the table for the answer instead of walking its cells.
  Tabul->setTabKeyNavigation(false);
  Tabul->setTextElideMode(Qt::ElideMiddle);
  // Opens at the size its rows ask for and grows with the window.
  Tabul->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
  Tabul->verticalHeader()->hide();
  Tabul->verticalHeader()->setDefaultSectionSize(kRowHeight);
  Tabul->verticalHeader()->setMinimumSectionSize(kRowHeight);
  Tabul->setStyleSheet(QStringLiteral("QTableView { background: white; }"));
  Zahlavi = Tabul->horizontalHeader();
  QFont bold = Zahlavi->font();
  bold.setBold(true);
  Zahlavi->setFont(bold);
  Zahlavi->setSectionResizeMode(QHeaderView::Fixed);
  // The comparison column takes what the window gives beyond the columns.
  Zahlavi->setStretchLastSection(true);
  table_->setHorizontalHeaderLabels({QString(), tr("Objekt"), tr("Konzultace"),
                                     tr("Rozdíl")});
  Tabul->setColumnWidth(0, kNameColumnWidth);
  for (int column = 1; column < 4; ++column) Tabul->setColumnWidth(column, kValueColumnWidth);

  Panel1 = new QLabel(tr("Náprava je možná buď opravou u objektu, nebo u zadání konzultace. "), this);
  Panel3 = new QLabel(tr("Ledaže byste znali konstrukt,  který by u objektu nabýval   "), this);
  Panel4 = new QLabel(tr("hodnoty."), this);
  AnoNe = new QGroupBox(tr("Znáte ?"), this);
  ApplyBoldText(AnoNe, ConstructColor());
  AnoNeItems = new QButtonGroup(this);
  auto* answers = new QHBoxLayout(AnoNe);
  int item = 0;
  for (const QString& text : {tr("ano"), tr("ne")}) {
    auto* button = new QRadioButton(text, AnoNe);
    AnoNeItems->addButton(button, item++);
    answers->addWidget(button);
  }
  GiveAccessKeys(AnoNeItems->buttons());
  TabLandsOnTheCheckedAnswer(AnoNeItems, AnoNe);

  auto* ratio = new QHBoxLayout;
  ratio->addWidget(Label1);
  ratio->addWidget(Vysl);
  ratio->addStretch();
  auto* remedy = new QHBoxLayout;
  remedy->addWidget(Panel3);
  remedy->addWidget(Panel4);
  remedy->addStretch();
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(Udiv);
  layout->addLayout(ratio);
  layout->addWidget(Tabul, 1);
  layout->addWidget(Panel1);
  layout->addLayout(remedy);
  layout->addWidget(AnoNe, 0, Qt::AlignHCenter);

  connect(AnoNeItems, &QButtonGroup::idClicked, this, &TVysvetli::AnoNeClick);
  connect(Tabul, &QTableView::clicked, this, &TVysvetli::TabulClick);
}

void TVysvetli::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  FormActivate();
}

void TVysvetli::FormActivate() {
  {
    // No answer selected.
    AnoNeItems->setExclusive(false);
    for (auto* button : AnoNeItems->buttons()) button->setChecked(false);
    AnoNeItems->setExclusive(true);
  }
  const KnowledgeBase& base = forms_.Hlavni->Base();
  const TKonzul& konzul = *forms_.Konzul;
  table_->removeRows(0, table_->rowCount());
  if (Tag < 0 || Tag >= base.O().size() || konzul.Tag < 0) return;
  const Consultation& consultation = konzul.Ulozene.consultations()[konzul.Tag];
  const Explanation explanation = BuildExplanation(base, consultation, Tag);

  const QString titles[] = {QString::fromStdString(base.O().name(Tag)), konzul.ConsultationName()};
  for (int column = 1; column <= 2; ++column)
    table_->setHorizontalHeaderItem(column, new QStandardItem(titles[column - 1]));
  table_->setRowCount(static_cast<int>(explanation.rows.size()));
  for (int k = 0; k < static_cast<int>(explanation.rows.size()); ++k) {
    const ExplanationRow& row = explanation.rows[k];
    auto* name = new QStandardItem(QString::fromStdString(row.construct));
    name->setForeground(ConstructColor());
    name->setToolTip(name->text());  // a very long name is cut in the middle
    name->setBackground(QColor(240, 240, 240));
    table_->setItem(k, 0, name);
    table_->setItem(k, 1, new QStandardItem(QString::fromStdString(row.rating)));
    table_->setItem(k, 2, new QStandardItem(QString::fromStdString(row.wished)));
    table_->setItem(k, 3, new QStandardItem(QString::fromStdString(row.comparison)));
  }
  Vysl->setText(QStringLiteral("%1 : %2.").arg(explanation.matches).arg(explanation.opposites));
  FitTable(static_cast<int>(explanation.rows.size()));
  // The keys start in the table; Tab goes on to the answer.
  Tabul->setFocus();
}

void TVysvetli::FitTable(int rows) {
  // Each column as wide as its text and its title, the names up to a limit.
  Tabul->resizeColumnsToContents();
  Tabul->setColumnWidth(0, std::clamp(Tabul->columnWidth(0), kNameColumnWidth, kWidestNameColumn));
  for (int column = 1; column < 4; ++column)
    Tabul->setColumnWidth(column, std::max(kValueColumnWidth, Tabul->columnWidth(column)));
  // 25 pixels a row but at most 235, and the columns with a little room
  // beside a scroll bar, so the last one never hides under it.
  const int height = std::min(kTableHeightPerRow * rows, kMaxTableHeight) + Zahlavi->height();
  int width = 2 * Tabul->frameWidth();
  for (int column = 0; column < 4; ++column) width += Tabul->columnWidth(column) + 5;
  if (kRowHeight * rows > height - Zahlavi->height()) width += Tabul->verticalScrollBar()->sizeHint().width();
  Tabul->setMinimumSize(std::min(width, kWidestTable), height);
  // A new showing starts at its own size, not at the one the last was given.
  adjustSize();
}

void TVysvetli::AnoNeClick(int item) {
  if (item == 0) {
    THlavni& hlavni = *forms_.Hlavni;
    hlavni.Tag = 3;
    forms_.Novy->exec();
    forms_.Doporu->close();
    const KnowledgeBase& base = hlavni.Base();
    // Whether the name was given or not, every object is rated again.
    for (int o = 0; o < base.O().size(); ++o) {
      forms_.ZadejTab->Tag = o;
      forms_.ZadejTab->Panel3->setText(QString::fromStdString(base.O().name(o)));
      forms_.ZadejTab->ShowModal();
    }
  }
  accept();
}

void TVysvetli::TabulClick() {
  accept();
  forms_.Doporu->close();
}

}  // namespace kelo::ui
