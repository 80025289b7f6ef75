#include "Uimpl.h"

#include <QButtonGroup>
#include <QCoreApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QRegularExpression>
#include <QRadioButton>
#include <QTabBar>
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
#include "Unit1.h"
#include "UserDialogs.h"
#include "ZadejTab.h"
#include "KeyboardChoice.h"

namespace kelo::ui {
namespace {

constexpr int kStatusPanelWidth = 250;
QString Hint() { return QCoreApplication::translate("kelo::ui::TImpl", "Vyberte implikaci, která vám připadá pravdivá nebo nepravdivá."); }

QString Q(const std::string& text) { return QString::fromStdString(text); }

// "… a dalších 12 345 implikací vynecháno", the number grouped as the
// language groups it.
QString LeftOutText(std::size_t count) {
  const int n = static_cast<int>(std::min<std::size_t>(count, INT_MAX));
  return QCoreApplication::translate("kelo::ui::TImpl", "… a dalších %Ln implikací vynecháno", nullptr, n);
}

// An implication in the window's language. The base's file keeps its Czech
// text ("Když A, tedy B, a když C, tedy D."), which stays the key of what is
// accepted; a text of another form is shown as it stands.
QString ShownImplication(const std::string& czech) {
  static const QRegularExpression parts(QStringLiteral("^Když (.*), tedy (.*), a když (.*), tedy (.*)\\.$"),
                                        QRegularExpression::DotMatchesEverythingOption);
  const QString text = Q(czech);
  const QRegularExpressionMatch match = parts.match(text);
  if (!match.hasMatch()) return text;
  return QCoreApplication::translate("kelo::ui::TImpl", "Když %1, tedy %2, a když %3, tedy %4.")
      .arg(match.captured(1), match.captured(2), match.captured(3), match.captured(4));
}

QListView* MakeList(QWidget* parent, NameListModel* model) {
  auto* view = new QListView(parent);
  view->setModel(model);
  view->setUniformItemSizes(true);
  view->setSelectionMode(QAbstractItemView::SingleSelection);
  view->setEditTriggers(QAbstractItemView::NoEditTriggers);
  view->setToolTip(Hint());
  return view;
}

}  // namespace

TImpl::TImpl(Forms& forms, QWidget* parent) : QDialog(parent), forms_(forms) {
  setObjectName(QStringLiteral("Impl"));
  setWindowTitle(QStringLiteral("   "));
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
  setModal(true);
  ApplyBackground(this);
  resize(735, 431);
  // A long list is read in a larger window.
  setSizeGripEnabled(true);

  Panel1 = new QLabel(
      tr("Zdá se, že mezi konstrukty platí následující souvislosti. Možná se všemi nesouhlasíte."), this);
  Panel1->setFixedHeight(49);
  Panel1->setAlignment(Qt::AlignCenter);
  ApplyBoldText(Panel1, Qt::black);

  acceptedModel_ = new NameListModel([this] { return static_cast<int>(accepted_.size()); },
                                     [this](int i) { return ShownImplication(accepted_[static_cast<std::size_t>(i)]); },
                                     ConstructColor(), this);
  proposalModel_ = new NameListModel([this] { return static_cast<int>(proposals_.size() + (leftOut_ > 0 ? 1 : 0)); },
                                     [this](int i) {
                                       const auto row = static_cast<std::size_t>(i);
                                       return row < proposals_.size() ? ShownImplication(proposals_[row].Text)
                                                                       : LeftOutText(leftOut_);
                                     },
                                     QColor(Qt::black), this);
  Uznane = MakeList(this, acceptedModel_);
  Uznane->setObjectName(QStringLiteral("Uznane"));
  Uznane->setFixedHeight(120);
  {
    QPalette palette = Uznane->palette();
    palette.setColor(QPalette::Base, BackgroundColor());
    Uznane->setPalette(palette);
  }
  Si = MakeList(this, proposalModel_);
  Si->setObjectName(QStringLiteral("Si"));

  Panel2 = new QWidget(this);
  Panel2->setObjectName(QStringLiteral("Panel2"));
  Panel2->setFixedHeight(116);
  vysledek = new QLabel(tr("Tato vazba se dá\u00A0odstranit. Znáte objekt, který má vlastnost"), Panel2);
  vysledek->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  vl1 = new QLabel(Panel2);
  vysl = new QLabel(tr("a zároveň vlastnost"), Panel2);
  vysl->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  vl2 = new QLabel(Panel2);
  for (QLabel* label : {vl1, vl2}) ApplyBoldText(label, ConstructColor());
  AnoNe = new QButtonGroup(this);
  // Tab stops on the box when no answer is checked: a Space after a Tab
  // must not accept an implication.
  auto* answerBox = new QWidget(Panel2);
  Ano = new QRadioButton(tr("ano"), answerBox);
  Ne = new QRadioButton(tr("ne"), answerBox);
  Plati = new QRadioButton(tr("platí"), answerBox);
  AnoNe->addButton(Ano, 0);
  AnoNe->addButton(Ne, 1);
  AnoNe->addButton(Plati, 2);
  auto* question = new QGridLayout;
  question->addWidget(vysledek, 0, 0);
  question->addWidget(vl1, 0, 1);
  question->addWidget(vysl, 1, 0);
  question->addWidget(vl2, 1, 1);
  auto* answers = new QHBoxLayout(answerBox);
  answers->setContentsMargins(4, 2, 4, 2);
  for (QRadioButton* b : {Ano, Ne, Plati}) answers->addWidget(b);
  answers->addStretch();
  question->addWidget(answerBox, 2, 0, 1, 2);
  GiveAccessKeys(AnoNe->buttons());
  TabLandsOnTheCheckedAnswer(AnoNe, answerBox);
  auto* panel2 = new QHBoxLayout(Panel2);
  panel2->addWidget(EmblemLabel(Panel2, 60), 0, Qt::AlignTop);
  panel2->addLayout(question, 1);

  OKBtn = new QPushButton(tr("Hotovo"), this);
  OKBtn->setDefault(true);
  Stavovy0 = new QLabel(this);
  Stavovy1 = new QLabel(this);
  for (QLabel* panel : {Stavovy0, Stavovy1}) {
    panel->setFixedWidth(kStatusPanelWidth);
    panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  }

  auto* bottom = new QHBoxLayout;
  bottom->addWidget(Stavovy0);
  bottom->addWidget(Stavovy1);
  bottom->addStretch();
  bottom->addWidget(OKBtn);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(Panel1);
  Nic = NothingFoundLabel(this);
  layout->addWidget(Nic);
  // Takes the room only while the proposals are hidden, so the accepted
  // list, the counts and "Hotovo" then sit at the bottom.
  layout->addStretch(0);
  layout->addWidget(Uznane);
  layout->addWidget(Si, 1);
  layout->addWidget(Panel2);
  layout->addLayout(bottom);

  OnListChoice(Si, [this](int row) { SiClick(row); });
  connect(Uznane, &QListView::clicked, this, [this](const QModelIndex& index) { UznaneClick(index.row()); });
  connect(AnoNe, &QButtonGroup::idClicked, this, &TImpl::AnoNeClick);
  connect(OKBtn, &QPushButton::clicked, this, &TImpl::OKBtnClick);
  Panel2->hide();
}

void TImpl::ShowModal() {
  if (!FormActivate()) return;
  exec();
}

bool TImpl::FormActivate() {
  THlavni& hlavni = *forms_.Hlavni;
  // An unreadable file is not replaced: the next "platí" would overwrite the
  // implications it holds. A base never saved keeps them in memory.
  auto accepted = hlavni.Document().Implications();
  if (!accepted) {
    hlavni.ShowError(accepted.status());
    return false;
  }
  accepted_ = std::move(*accepted);
  acceptedModel_->Reload();
  Panel2->hide();
  ClearAnswer();
  EmptyProposals();

  Progress progress;
  std::vector<ImplicationProposal> found;
  std::size_t more = 0;
  const KnowledgeBase& base = hlavni.Base();
  // Streamed, keeping only the rows shown: thousands of constructs make
  // millions of proposals.
  if (!RunWithProgress(&hlavni, tr("Hledám implikace mezi konstrukty..."), progress, [&] {
        ForEachImplication(
            base, accepted_,
            [&](const ImplicationProposal& proposal) {
              if (found.size() < MaxRows)
                found.push_back(proposal);
              else
                ++more;
            },
            &progress);
      }))
    return false;
  proposals_ = std::move(found);
  leftOut_ = more;
  proposalModel_->Reload();

  const bool none = proposals_.empty();
  setWindowTitle(none ? tr("Mezi konstrukty nejsou žádné implikace.") : QStringLiteral("   "));
  Panel1->setVisible(!none);
  Si->setVisible(!none);
  Nic->setText(windowTitle());
  Nic->setVisible(none);
  // The keys go to the proposals, not to the accepted list above them.
  if (!none) Si->setFocus();
  if (none) {
    Stavovy0->setText(QStringLiteral(" "));
    Stavovy1->setText(QStringLiteral(" "));
  } else {
    ShowCounts();
  }
  return true;
}

void TImpl::ShowCounts() {
  Stavovy0->setText(tr("Počet platných implikací: ") + QString::number(accepted_.size()));
  Stavovy1->setText(tr("Nadto dalších implikací: ") + QString::number(proposals_.size() + leftOut_));
}

void TImpl::ClearAnswer() {
  AnoNe->setExclusive(false);
  for (QAbstractButton* b : AnoNe->buttons()) b->setChecked(false);
  AnoNe->setExclusive(true);
}

void TImpl::EmptyProposals() {
  proposals_.clear();
  proposals_.shrink_to_fit();
  leftOut_ = 0;
  proposalModel_->Reload();
}

void TImpl::SiClick(int row) {
  // The left-out row is no implication.
  if (row < 0 || row >= static_cast<int>(proposals_.size())) {
    Panel2->hide();
    return;
  }
  const ImplicationProposal& p = proposals_[static_cast<std::size_t>(row)];
  const KnowledgeBase& base = forms_.Hlavni->Base();
  vl1->setText(Q(PoleText(base, p.FirstConstruct, p.FirstPole)));
  vl2->setText(Q(PoleText(base, p.SecondConstruct, p.SecondPole)) + u'?');
  Panel2->show();
  // The question takes room from the list: the proposal stays in view.
  layout()->activate();
  Si->scrollTo(Si->model()->index(row, 0));
}

void TImpl::AnoNeClick(int item) {
  const int row = Si->currentIndex().isValid() ? Si->currentIndex().row() : -1;
  if (row < 0 || row >= static_cast<int>(proposals_.size())) return;
  switch (item) {
    case 2: {  // "platí": the implication holds
      const QString label = tr("uznaná implikace %1").arg(ShownImplication(proposals_[static_cast<std::size_t>(row)].Text));
      accepted_.push_back(proposals_[static_cast<std::size_t>(row)].Text);
      proposals_.erase(proposals_.begin() + row);
      acceptedModel_->Reload();
      proposalModel_->Reload();
      SaveAccepted(label);
      ClearAnswer();
      ShowCounts();
      Panel2->hide();
      break;
    }
    case 1:  // "ne": no counter-example known
      Panel2->hide();
      break;
    case 0: {  // "ano": name the counter-example and rate it
      EmptyProposals();
      Si->hide();
      THlavni& hlavni = *forms_.Hlavni;
      hlavni.Tag = 2;
      forms_.Novy->AddedObject = -1;
      const bool added = forms_.Novy->exec() == QDialog::Accepted;
      accept();
      const int object = forms_.Novy->AddedObject;
      // A cancelled name adds no object, so there is nothing to rate.
      if (!added || object < 0 || object >= hlavni.Base().O().size()) return;
      TZadejTab& rating = *forms_.ZadejTab;
      rating.Tag = object;
      rating.Panel3->setText(Q(hlavni.Base().O().name(object)));
      if (rating.Sesit->count() > 0) rating.Sesit->setCurrentIndex(0);
      rating.ShowModeless();
      break;
    }
    default:
      break;
  }
}

void TImpl::SaveAccepted(const QString& label) {
  auto undoable = forms_.Hlavni->StateForUndo();
  if (auto status = forms_.Hlavni->Document().StoreImplications(accepted_); !status) forms_.Hlavni->ShowError(status);
  forms_.Hlavni->RememberChange(label, std::move(undoable));
}

void TImpl::OKBtnClick() {
  EmptyProposals();
  accept();
}

void TImpl::UznaneClick(int row) {
  if (row < 0 || row >= static_cast<int>(accepted_.size())) return;
  // Removed from the file too, or the next opening would bring it back.
  const QString label = tr("zrušená implikace %1").arg(ShownImplication(accepted_[static_cast<std::size_t>(row)]));
  accepted_.erase(accepted_.begin() + row);
  acceptedModel_->Reload();
  SaveAccepted(label);
  EmptyProposals();
  accept();
}

}  // namespace kelo::ui
