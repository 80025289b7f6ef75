#include "Uoprkon.h"

#include <QCoreApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QStringListModel>
#include <QVBoxLayout>
#include <QWindow>

#include "Activation.h"
#include "Forms.h"
#include "Look.h"
#include "Nkon.h"
#include "Unit1.h"
#include "ZadejTab.h"

namespace kelo::ui {
namespace {

QLabel* PolePanel(QWidget* parent) {
  auto* panel = new QLabel(parent);
  panel->setFrameStyle(QFrame::Panel | QFrame::Raised);
  panel->setAlignment(Qt::AlignCenter);
  panel->setMinimumHeight(32);
  panel->setCursor(Qt::PointingHandCursor);
  panel->setToolTip(QCoreApplication::translate("kelo::ui::TOprKon", "Klepnutím opravíte jméno konstruktu"));
  ApplyBoldText(panel, ConstructColor());
  return panel;
}

}  // namespace

TOprKon::TOprKon(Forms& forms, QWidget* parent) : QDialog(parent), forms_(forms) {
  setObjectName(QStringLiteral("OprKon"));
  setWindowTitle(QStringLiteral("  "));
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
  ApplyBackground(this);
  resize(460, 520);
  setSizeGripEnabled(true);

  Panel1 = PolePanel(this);
  Panel1->setObjectName(QStringLiteral("Panel1"));
  Panel2 = PolePanel(this);
  Panel2->setObjectName(QStringLiteral("Panel2"));
  rowsModel_ = new QStringListModel(this);
  O = new QListView(this);
  O->setObjectName(QStringLiteral("O"));
  O->setModel(rowsModel_);
  O->setUniformItemSizes(true);
  O->setEditTriggers(QAbstractItemView::NoEditTriggers);
  O->setSelectionMode(QAbstractItemView::SingleSelection);
  // The four-character number field lines up only in a fixed-pitch font.
  QFont rowsFont(QStringLiteral("Monospace"));
  rowsFont.setStyleHint(QFont::TypeWriter);
  O->setFont(rowsFont);
  ApplyBoldText(O, ObjectColor());
  OK = new QPushButton(QStringLiteral("OK"), this);
  OK->setDefault(true);

  auto* panel0 = new QHBoxLayout;
  panel0->addStretch();
  panel0->addWidget(OK);
  panel0->addStretch();
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(Panel1);
  layout->addWidget(O, 1);
  layout->addWidget(Panel2);
  layout->addLayout(panel0);

  for (QLabel* panel : {Panel1, Panel2}) panel->installEventFilter(this);
  O->installEventFilter(this);
  connect(O, &QListView::clicked, this, [this](const QModelIndex& index) { OClick(index.row()); });
  connect(OK, &QPushButton::clicked, this, &QDialog::accept);
  OnActivation(this, [this] { FormActivate(); });
}

void TOprKon::ShowModal() {
  setWindowModality(Qt::WindowModal);
  // The keys start on the objects at every opening.
  O->setFocus();
  exec();
}

int TOprKon::RowObject(int row) const {
  return row >= 0 && row < static_cast<int>(rows_.size()) ? rows_[static_cast<std::size_t>(row)].object : -1;
}

bool TOprKon::eventFilter(QObject* watched, QEvent* event) {
  if ((watched == Panel1 || watched == Panel2) && event->type() == QEvent::MouseButtonRelease) {
    Panel1Click();
    return true;
  }
  // Enter on a selected row does what a click does.
  if (watched == O && event->type() == QEvent::KeyPress) {
    const auto key = static_cast<QKeyEvent*>(event)->key();
    if ((key == Qt::Key_Return || key == Qt::Key_Enter) && O->currentIndex().isValid()) {
      OClick(O->currentIndex().row());
      return true;
    }
  }
  return QDialog::eventFilter(watched, event);
}

void TOprKon::FormActivate() {
  // Coming back with nothing changed keeps the user's row and scroll place.
  if (builtFrom_ != std::make_pair(forms_.Hlavni->Base().Stamp(), Tag)) FormCreate();
}

void TOprKon::FormCreate() {
  const KnowledgeBase& base = forms_.Hlavni->Base();
  builtFrom_ = std::make_pair(base.Stamp(), Tag);
  if (Tag < 0 || Tag >= base.K().size()) {
    // The construct is gone: there is nothing left to show.
    rows_.clear();
    rowsModel_->setStringList({});
    reject();
    return;
  }
  Panel1->setText(QString::fromStdString(base.K().name(Tag)));
  Panel2->setText(QString::fromStdString(base.K()[Tag].Opposite));
  rows_ = ObjectsByRating(base, Tag);
  QStringList texts;
  texts.reserve(static_cast<qsizetype>(rows_.size()));
  for (const RatedObject& row : rows_) texts << QString::fromStdString(ConstructViewRow(row));
  rowsModel_->setStringList(texts);
}

void TOprKon::Panel1Click() {
  TNovy& novy = *forms_.Novy;
  forms_.Hlavni->Tag = 5;
  novy.RenamedConstruct = Tag;
  novy.exec();
  // After OK the construct may have moved under its new name; a new name
  // changes no rating, so the rows read the same.
  const int renamed = novy.RenamedConstruct;
  // A rating dialog opened from here follows the construct to its new tab.
  if (novy.Tag == Tag) novy.Tag = renamed;
  Tag = renamed;
  FormCreate();
}

void TOprKon::OClick(int row) {
  const int object = RowObject(row);
  const KnowledgeBase& base = forms_.Hlavni->Base();
  // Rows are rebuilt when the base changed, so a row that no longer matches
  // its object means the base changed meanwhile: show it afresh instead.
  if (object < 0 || object >= base.O().size() || base.O().name(object) != rows_[static_cast<std::size_t>(row)].name) {
    FormCreate();
    return;
  }
  TZadejTab& rating = *forms_.ZadejTab;
  rating.Tag = object;
  rating.Panel3->setText(QString::fromStdString(base.O().name(object)));
  forms_.Novy->Tag = Tag;
  // The view blocks the main window and so every window that belongs to
  // it; the rating dialog belongs to the view while the view is open, so it
  // stays usable beside it.
  rating.ShowModeless();
  if (!rating.isVisible()) return;
  // Showing sets the dialog's owner back to the main window, so the owner
  // is set after it, and the activation the view's block refused is asked
  // for again.
  rating.windowHandle()->setTransientParent(windowHandle());
  rating.activateWindow();
}

void TOprKon::done(int result) {
  // The next opening starts afresh, at the top of the list.
  builtFrom_.reset();
  QDialog::done(result);
  // Back to the main window, for the callers that open it from there.
  if (QWindow* window = forms_.ZadejTab->windowHandle(); window && window->transientParent() == windowHandle())
    window->setTransientParent(forms_.Hlavni->windowHandle());
}

}  // namespace kelo::ui
