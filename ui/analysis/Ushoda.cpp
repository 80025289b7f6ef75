/*
 * Lists the pairs of objects or of constructs that are too alike and turns the one the user picks
 * into a question about what tells the two apart. FormActivate fills pairs_ and leftOut_, either
 * from a streamed search run with progress or from the single pair handed to AskAbout, and
 * NameListModel reads both through lambdas, so the list reloads whenever they change. Choosing a
 * row leads to SiClick, which fills the question panel. Answering leads to AnoNeClick, which hands
 * on to the new-item, rating or merge dialog and closes. done always goes through FormClose, which
 * empties the pairs and hides the list until the next FormActivate.
 */
#include "Ushoda.h"

#include <QButtonGroup>
#include <QCoreApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedLayout>
#include <QVBoxLayout>

#include <algorithm>
#include <climits>

#include "AccessKeys.h"
#include "AnswerTabStop.h"
#include "BackgroundWork.h"
#include "Forms.h"
#include "Look.h"
#include "NameListModel.h"
#include "Nkon.h"
#include "Sloucen.h"
#include "Unit1.h"
#include "UserDialogs.h"
#include "ZadejTab.h"
#include "KeyboardChoice.h"
#include "editing/Merge.h"

namespace kelo::ui {
namespace {

QString Hint() { return QCoreApplication::translate("kelo::ui::TShody", "Vyberte řádek, který chcete prozkoumat blíže."); }
constexpr int kStatusPanelWidth = 250;
// The list opens scrolled so that this many of the most similar pairs show.
constexpr int kShownAtEnd = 10;

QString Q(const std::string& text) { return QString::fromStdString(text); }

// "… a dalších 12 345 dvojic vynecháno", the number grouped as the language
// groups it.
QString LeftOutText(std::size_t count) {
  // %Ln takes an int, so counts past INT_MAX are clamped rather than wrapped; n also picks the
  // plural form.
  const int n = static_cast<int>(std::min<std::size_t>(count, INT_MAX));
  return QCoreApplication::translate("kelo::ui::TShody", "… a dalších %Ln dvojic vynecháno", nullptr, n);
}

// The pair in the window's language; the core's text, the list's order and
// what `kelo-cli similar` prints, stays Czech.
QString PairText(const SimilarPair& pair) {
  // Pairs with exactly two texts get a space before the percent sign and others get none; either
  // way only the first two texts are shown.
  const QString pattern = pair.Texts.size() == 2
                              ? QCoreApplication::translate("kelo::ui::TShody", "%1 % shoda mezi %2 a %3")
                              : QCoreApplication::translate("kelo::ui::TShody", "%1% shoda mezi %2 a %3");
  return pattern.arg(Q(SimilarityField(pair.Similarity)), Q(pair.Texts[0]), Q(pair.Texts[1]));
}

}  // namespace

TShody::TShody(Forms& forms, QWidget* parent) : QDialog(parent), forms_(forms) {
  setObjectName(QStringLiteral("Shody"));
  setWindowTitle(tr("Našla se ..."));
  setModal(true);
  setToolTip(Hint());
  ApplyBackground(this);
  resize(776, 433);
  // A long list is read in a larger window.
  setSizeGripEnabled(true);

  // One extra row follows the pairs when any were left out. With 5000 pairs and 12 left out, rows
  // 0 to 4999 show pairs and row 5000 shows the left-out text.
  model_ = new NameListModel([this] { return static_cast<int>(pairs_.size() + (leftOut_ > 0 ? 1 : 0)); },
                             [this](int i) {
                               const auto row = static_cast<std::size_t>(i);
                               return row < pairs_.size() ? PairText(pairs_[row]) : LeftOutText(leftOut_);
                             },
                             QColor(Qt::black), this);
  Si = new QListView(this);
  Si->setObjectName(QStringLiteral("Si"));
  Si->setModel(model_);
  Si->setUniformItemSizes(true);
  Si->setSelectionMode(QAbstractItemView::SingleSelection);
  Si->setEditTriggers(QAbstractItemView::NoEditTriggers);
  Si->setToolTip(Hint());

  // PanelK lies over the whole of PanelO: one of the two questions shows.
  PanelO = new QWidget(this);
  PanelO->setObjectName(QStringLiteral("PanelO"));
  // objectQuestion_ is page 0 and PanelK is page 1; SiClick switches between them by widget.
  question_ = new QStackedLayout(PanelO);
  objectQuestion_ = new QWidget(PanelO);
  vysledek = new QLabel(tr("Znáte konstrukt, který by od sebe objekty"), objectQuestion_);
  vysledek->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  o1 = PoleLabel(objectQuestion_, ObjectColor(), true);
  v = CentredLabel(tr("a"), objectQuestion_);
  o2 = PoleLabel(objectQuestion_, ObjectColor(), false);
  vysl = new QLabel(tr("odlišil ?"), objectQuestion_);
  auto* objects = new QGridLayout(objectQuestion_);
  objects->addWidget(vysledek, 0, 0, 1, 3);
  objects->addWidget(o1, 1, 0);
  objects->addWidget(v, 1, 1);
  objects->addWidget(o2, 1, 2);
  objects->addWidget(vysl, 2, 0, 1, 3, Qt::AlignCenter);

  PanelK = new QWidget(PanelO);
  PanelK->setObjectName(QStringLiteral("PanelK"));
  ApplyBackground(PanelK);
  k1 = PoleLabel(PanelK, ConstructColor(), true);
  k2 = PoleLabel(PanelK, ConstructColor(), false);
  k3 = PoleLabel(PanelK, ConstructColor(), true);
  k4 = PoleLabel(PanelK, ConstructColor(), false);
  auto* constructs = new QGridLayout(PanelK);
  constructs->addWidget(CentredLabel(tr("Znáte objekt, který by měl zároveň vlastnost"), PanelK), 0, 0, 1, 3);
  constructs->addWidget(k1, 1, 0);
  constructs->addWidget(CentredLabel(tr("a"), PanelK), 1, 1);
  constructs->addWidget(k2, 1, 2);
  constructs->addWidget(CentredLabel(tr("nebo"), PanelK), 2, 0, 1, 3);
  constructs->addWidget(k3, 3, 0);
  constructs->addWidget(CentredLabel(tr("a"), PanelK), 3, 1);
  constructs->addWidget(k4, 3, 2);
  question_->addWidget(objectQuestion_);
  question_->addWidget(PanelK);

  AnoNeBox = new QWidget(this);
  AnoNe = new QButtonGroup(this);
  Ano = new QRadioButton(tr("ano"), AnoNeBox);
  Ne = new QRadioButton(tr("ne"), AnoNeBox);
  // The ids matter: AnoNeClick treats 0 as "ano" and anything else as "ne".
  AnoNe->addButton(Ano, 0);
  AnoNe->addButton(Ne, 1);
  auto* answers = new QHBoxLayout(AnoNeBox);
  answers->addWidget(Ano);
  answers->addWidget(Ne);
  answers->addStretch();
  GiveAccessKeys(AnoNe->buttons());
  TabLandsOnTheCheckedAnswer(AnoNe, AnoNeBox);

  OK = new QPushButton(tr("Hotovo"), this);
  Stavovy = new QLabel(this);
  Stavovy->setFixedWidth(kStatusPanelWidth);
  Stavovy->setFrameStyle(QFrame::Panel | QFrame::Sunken);

  auto* bottom = new QHBoxLayout;
  bottom->addWidget(EmblemLabel(this, 60));
  bottom->addWidget(AnoNeBox);
  bottom->addStretch();
  bottom->addWidget(OK);
  auto* layout = new QVBoxLayout(this);
  Nic = NothingFoundLabel(this);
  layout->addWidget(Si, 1);
  layout->addWidget(Nic, 1);
  layout->addWidget(PanelO);
  layout->addLayout(bottom);
  layout->addWidget(Stavovy);

  OnListChoice(Si, [this](int row) { SiClick(row); });
  connect(AnoNe, &QButtonGroup::idClicked, this, &TShody::AnoNeClick);
  connect(OK, &QPushButton::clicked, this, &QDialog::accept);
  // Both stay hidden until SiClick has a real pair to ask about.
  PanelO->hide();
  AnoNeBox->hide();
}

void TShody::ShowModal() {
  if (!FormActivate()) return;
  RunModal();
}

void TShody::AskAbout(PairKind kind, SimilarPair pair) {
  // With a given pair, FormActivate takes no cancellable path, so its result is not checked.
  Tag = kind == PairKind::Objects ? 1 : 2;
  FormActivate(std::move(pair));
  Si->setCurrentIndex(model_->index(0, 0));
  SiClick(0);
  // Set only around the modal run, so "ne" closes the dialog just for this showing.
  asked_ = true;
  Ano->setFocus();
  RunModal();
  asked_ = false;
}

void TShody::RunModal() {
  // The flag stays true through done and FormClose, which run inside exec, and is cleared before
  // ModalEnded is emitted.
  blocking_ = true;
  exec();
  blocking_ = false;
  emit ModalEnded();
}

void TShody::Select(QRadioButton* button) {
  // An exclusive group cannot uncheck its checked button, so exclusivity is lifted; passing
  // nullptr clears both answers.
  AnoNe->setExclusive(false);
  for (QAbstractButton* b : AnoNe->buttons()) b->setChecked(b == button);
  AnoNe->setExclusive(true);
}

bool TShody::FormActivate(std::optional<SimilarPair> given) {
  const bool asked = given.has_value();
  // Drops the previous showing's pairs first, so a cancelled search leaves an empty list rather
  // than a stale one.
  FormClose();
  PanelO->hide();
  AnoNeBox->hide();
  const bool objects = Tag == 1;
  Progress progress;
  std::vector<SimilarPair> found;
  std::size_t listed = 0;
  const KnowledgeBase& base = forms_.Hlavni->Base();
  const auto kind = objects ? PairKind::Objects : PairKind::Constructs;
  // Streamed, keeping only the rows shown: ten thousand unrated objects
  // make fifty million pairs.
  if (asked) {
    found.push_back(std::move(*given));
    listed = found.size();
  } else if (!RunWithProgress(forms_.Hlavni, tr("Hledám podobné dvojice..."), progress, [&] {
        listed = ForEachSimilarPair(
            base, kind, [&](const SimilarPair& pair) { found.push_back(pair); }, std::size_t{1} << 17, &progress,
            MaxRows);
      }))
    return false;
  pairs_ = std::move(found);
  // Pairs counted but not handed over. For example, 5012 reported with 5000 kept leaves 12, which
  // puts the extra row into the model.
  leftOut_ = listed - pairs_.size();
  model_->Reload();
  // In objects mode only "ano" leads anywhere, so "ne" starts selected.
  // Asked while rating, nothing is chosen: "ne" about two objects acts too.
  Select(objects && !asked ? Ne : nullptr);

  Nic->setVisible(pairs_.empty());
  if (pairs_.empty()) {
    Si->hide();
    setWindowTitle(objects ? tr("Mezi objekty si žádné dva nejsou příliš podobné.")
                           : tr("Mezi konstrukty si žádné dva nejsou příliš podobné."));
    Nic->setText(windowTitle());
    Stavovy->setText(QStringLiteral(" "));
  } else {
    Si->show();
    setWindowTitle(tr("Našla se ..."));
    // With 5001 rows the list opens at row 4991, so the last ten rows, the left-out row included,
    // are in view; a short list opens at row 0.
    const int top = std::max(0, model_->rowCount() - kShownAtEnd);
    Si->scrollTo(model_->index(top, 0), QAbstractItemView::PositionAtTop);
    // Hidden at the last closing, the list lost the focus the dialog keeps.
    Si->setFocus();
    Stavovy->setText(tr("Počet podobných dvojic: ") + QString::number(listed));
  }
  return true;
}

int TShody::ChosenRow() const {
  const QModelIndex index = Si->currentIndex();
  // Returns -1 for no selection and for the left-out row, so callers never index past pairs_.
  if (!index.isValid() || index.row() >= static_cast<int>(pairs_.size())) return -1;
  return index.row();
}

void TShody::SiClick(int position) {
  // The left-out row is no pair.
  if (position < 0 || position >= static_cast<int>(pairs_.size())) {
    AnoNeBox->hide();
    PanelO->hide();
    return;
  }
  // The instructional tooltips are removed once, at the first real choice, and never come back for
  // this dialog.
  if (hints_) {
    hints_ = false;
    Si->setToolTip(QString());
    setToolTip(QString());
  }
  AnoNeBox->show();
  const SimilarPair& pair = pairs_[static_cast<std::size_t>(position)];
  if (Tag == 1) {
    o1->setText(Q(pair.Texts[0]));
    o2->setText(Q(pair.Texts[1]));
    question_->setCurrentWidget(objectQuestion_);
  } else {
    // The four texts are laid out crosswise: the first goes with the fourth, and the third with
    // the second.
    k1->setText(Q(pair.Texts[0]));
    k2->setText(Q(pair.Texts[3]));
    k3->setText(Q(pair.Texts[2]));
    k4->setText(Q(pair.Texts[1]) + QStringLiteral(" ?"));
    question_->setCurrentWidget(PanelK);
  }
  PanelO->show();
  // The question takes room from the list: the pair it asks about stays in view.
  layout()->activate();
  // Scrolls to the pair after the layout has taken room for the panel; scrolling earlier would use
  // the list's old height.
  Si->scrollTo(Si->model()->index(position, 0));
}

void TShody::AnoNeClick(int item) {
  const int row = ChosenRow();
  if (row < 0) return;
  THlavni& hlavni = *forms_.Hlavni;
  TNovy& novy = *forms_.Novy;
  TZadejTab& rating = *forms_.ZadejTab;
  const bool objects = Tag == 1;
  if (item == 0) {
    Si->hide();
    // The main window's Tag is 3 after two objects and 2 after two constructs.
    hlavni.Tag = objects ? 3 : 2;
    // A sentinel value, so that only an index the dialog actually set leads to rating.
    novy.AddedObject = -1;
    // A cancelled name adds nothing, so there is nothing new to rate.
    const bool added = novy.exec() == QDialog::Accepted;
    const KnowledgeBase& base = hlavni.Base();
    if (added && objects) {
      // Every object is rated on the new construct, its tab opening first.
      hlavni.RateEveryObject();
    } else if (added && novy.AddedObject >= 0 && novy.AddedObject < base.O().size()) {
      rating.Tag = novy.AddedObject;
      rating.Panel3->setText(Q(base.O().name(rating.Tag)));
      rating.RateInRound();
    }
    // novy.Tag is reset on both the "ano" and the merge paths before the dialog closes.
    novy.Tag = 0;
    accept();
    return;
  }
  if (objects) {
    // Asked while rating, "ne" only lets the two objects be.
    if (asked_) accept();
    return;
  }
  // No object tells the two constructs apart: offer to merge them.
  const SimilarPair& pair = pairs_[static_cast<std::size_t>(row)];
  // The merge dialog gets all four texts in their stored order, together with the pair's Reversed
  // flag.
  forms_.Sloucen->Open(MergePair{pair.Texts[0], pair.Texts[1], pair.Texts[2], pair.Texts[3], pair.Reversed});
  novy.Tag = 0;
  accept();
}

void TShody::done(int result) {
  // Every way of closing, including Escape and the close button, releases the pairs.
  FormClose();
  QDialog::done(result);
}

void TShody::FormClose() {
  pairs_.clear();
  // clear alone keeps the capacity, which can be up to MaxRows pairs.
  pairs_.shrink_to_fit();
  leftOut_ = 0;
  // Reloads after clearing so that the view never reads rows that no longer exist.
  model_->Reload();
  Si->hide();
}

}  // namespace kelo::ui
