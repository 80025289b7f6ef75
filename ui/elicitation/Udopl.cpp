/*
 * Shows the completion advice held in Ci as a two-column table of counts and poles, sized to its
 * rows each time it is shown. OK sets the main window's Tag to 2 and runs the naming dialog. It
 * then checks that exactly one object was added and, if so, opens the rating dialog modeless on
 * that object. Ci is filled by the caller before showing and is cleared on every finish, so stale
 * advice never carries over to the next use.
 */
#include "Udopl.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTabBar>
#include <QTableWidget>
#include <QVBoxLayout>

#include "Forms.h"
#include "Look.h"
#include "Nkon.h"
#include "Unit1.h"
#include "ZadejTab.h"
#include "elicitation/ConstructView.h"

namespace kelo::ui {
namespace {

// Both columns keep fixed widths, and the table's minimum width is their sum, 60 + 309 = 369, plus
// both frame edges.
constexpr int kCountWidth = 60;
constexpr int kPoleWidth = 309;

}  // namespace

TDopln::TDopln(Forms& forms, QWidget* parent) : QDialog(parent), forms_(forms) {
  setObjectName(QStringLiteral("Dopln"));
  SetBlankTitle(this);
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
  ApplyBackground(this);

  Label1 = new QLabel(
      tr("Než objekt přidáte, měli byste vědět, že máte málo objektů s těmito vlastnostmi :"), this);
  Label1->setAlignment(Qt::AlignCenter);
  Label1->setWordWrap(true);
  QFont bold = Label1->font();
  bold.setBold(true);
  Label1->setFont(bold);
  Si = new QTableWidget(0, 2, this);
  Si->setObjectName(QStringLiteral("Si"));
  Si->setHorizontalHeaderLabels({tr("pouze"), tr("s vlastností")});
  Si->verticalHeader()->hide();
  Si->setEditTriggers(QAbstractItemView::NoEditTriggers);
  Si->setSelectionMode(QAbstractItemView::NoSelection);
  Si->setFocusPolicy(Qt::NoFocus);
  Si->verticalHeader()->setDefaultSectionSize(Si->fontMetrics().height() + 8);
  ApplyBoldText(Si, ConstructColor());
  Zahlavi = Si->horizontalHeader();
  Zahlavi->setSectionsMovable(false);
  Zahlavi->setSectionResizeMode(QHeaderView::Fixed);
  Zahlavi->resizeSection(0, kCountWidth);
  Zahlavi->resizeSection(1, kPoleWidth);
  ApplyBoldText(Zahlavi, ConstructColor());
  Si->setMinimumWidth(kCountWidth + kPoleWidth + 2 * Si->frameWidth());
  // Any width beyond the minimum goes to the pole column, since the header's resize mode is fixed.
  Zahlavi->setStretchLastSection(true);
  // Opens as large as its rows and grows with the window.
  Si->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
  Si->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  OKBtn = new QPushButton(QStringLiteral("OK"), this);
  OKBtn->setDefault(true);
  Nechci = new QPushButton(tr("Storno"), this);

  auto* top = new QHBoxLayout;
  top->addWidget(Label1, 1);
  top->addWidget(EmblemLabel(this, 60), 0, Qt::AlignTop);
  auto* grid = new QHBoxLayout;
  grid->addWidget(Si);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(OKBtn);
  buttons->addWidget(Nechci);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(top);
  layout->addLayout(grid, 1);
  layout->addLayout(buttons);
  setSizeGripEnabled(true);

  connect(OKBtn, &QPushButton::clicked, this, &TDopln::OKBtnClick);
  connect(Nechci, &QPushButton::clicked, this, &QDialog::reject);
  // OK, Storno or the close box: the next use computes the advice afresh.
  connect(this, &QDialog::finished, this, [this] { Ci.clear(); });
}

// Window modality blocks only the parent's window chain, not every window in the application.
void TDopln::ShowModal() {
  setWindowModality(Qt::WindowModal);
  exec();
}

void TDopln::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  FormActivate();
}

void TDopln::FormActivate() {
  const int rows = static_cast<int>(Ci.size());
  Si->setRowCount(rows);
  for (int r = 0; r < rows; ++r) {
    const AdviceRow& advice = Ci[static_cast<std::size_t>(r)];
    auto* count = new QTableWidgetItem(QString::number(advice.count));
    count->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    Si->setItem(r, 0, count);
    // Long pole names are cut to kShownNameLength characters, so the fixed column stays readable.
    Si->setItem(r, 1, new QTableWidgetItem(QString::fromStdString(FirstCharacters(advice.pole, kShownNameLength))));
  }
  // Every row shows without scrolling, as far as the screen allows.
  const int rowHeight = Si->verticalHeader()->defaultSectionSize();
  // For example, with 5 rows of 24 pixels, a header of h and a frame of f, the table asks for h +
  // 120 + 2f + 2. The extra 2 keeps a scroll bar from appearing at the exact fit.
  int height = Zahlavi->height() + rows * rowHeight + 2 * Si->frameWidth() + 2;
  if (const QScreen* screen = QGuiApplication::primaryScreen())
    height = std::min(height, screen->availableGeometry().height() * 2 / 3);
  Si->setMinimumHeight(height);
  adjustSize();
}

void TDopln::OKBtnClick() {
  THlavni& hlavni = *forms_.Hlavni;
  TZadejTab& rating = *forms_.ZadejTab;
  // The object count before naming tells whether the naming dialog really added exactly one
  // object.
  const int objectsBefore = hlavni.Base().O().size();
  hlavni.Tag = 2;
  // Resetting this first keeps a position left from an earlier naming from passing as a new
  // object.
  forms_.Novy->AddedObject = -1;
  const bool named = forms_.Novy->exec() == QDialog::Accepted;
  // Only an object that was really added is rated.
  const int object = forms_.Novy->AddedObject;
  // An object counts as added only when naming was accepted, the count rose by exactly one and the
  // reported position lies in range.
  const bool added = named && hlavni.Base().O().size() == objectsBefore + 1 && object >= 0 &&
                     object < hlavni.Base().O().size();
  if (added) {
    rating.Tag = object;
    rating.Panel3->setText(QString::fromStdString(hlavni.Base().O().name(object)));
  }
  // The advice closes either way, and the rating dialog opens only after it has closed.
  accept();
  if (!added) return;
  rating.Sesit->setCurrentIndex(0);
  rating.ShowModeless();
}

}  // namespace kelo::ui
