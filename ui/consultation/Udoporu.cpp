#include "Udoporu.h"

#include <algorithm>

#include <QAction>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QDropEvent>
#include <QLabel>
#include <QListView>
#include <QMenu>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>

#include "Activation.h"
#include "BackgroundWork.h"
#include "Forms.h"
#include "Look.h"
#include "RecommendationListModel.h"
#include "ReportPainter.h"
#include "ReportPdf.h"
#include "WaitCursor.h"
#include "Ukonzul.h"
#include "Unit1.h"
#include "UserDialogs.h"
#include "Uvysvetli.h"
#include "consultation/Recommendation.h"
#include "consultation/ReportLayout.h"

namespace kelo::ui {
namespace {

constexpr int kWindowWidth = 780;
constexpr int kWindowHeight = 450;
constexpr int kListWidth = 230;
constexpr int kListHeight = 330;
constexpr int kListTop = 36;

QString ListHint() {
  return QCoreApplication::translate("kelo::ui::TDoporu",
"Pokud nesouhlasíte se zařazením objektu do skupiny, přetáhněte jej do jiné.");
}

// A drop always goes to the window, also on the list the item came from,
// where the list view would otherwise move the row itself or refuse a drop
// on the item's own place without telling anyone.
class RecommendationListView final : public QListView {
 public:
  using QListView::QListView;

 protected:
  void dropEvent(QDropEvent* event) override { QAbstractItemView::dropEvent(event); }
};

void StyleList(QListView* view, const QColor& text, const QColor& background) {
  QFont font = view->font();
  font.setBold(true);
  view->setFont(font);
  QPalette palette = view->palette();
  palette.setColor(QPalette::Text, text);
  if (background.isValid()) palette.setColor(QPalette::Base, background);
  view->setPalette(palette);
}

}  // namespace

TDoporu::TDoporu(Forms& forms, QWidget* parent) : QDialog(parent), forms_(forms) {
  setObjectName(QStringLiteral("Doporu"));
  setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
  // Long lists of objects are read in a larger window: the lists grow with it.
  setMinimumSize(kWindowWidth, kWindowHeight);
  resize(kWindowWidth, kWindowHeight);
  setSizeGripEnabled(true);
  ApplyBackground(this);

  Label1 = new QLabel(tr("Doporučuji :"), this);
  Label2 = new QLabel(tr("Nedoporučuji :"), this);
  for (QLabel* label : {Label1, Label2}) ApplyBoldText(label, Qt::black);

  const auto makeList = [this](const char* name, int list, bool dragAndDrop) {
    auto* model = new RecommendationListModel(list, dragAndDrop, this);
    lists_[list] = model;
    auto* view = new RecommendationListView(this);
    view->setObjectName(QString::fromLatin1(name));
    view->setModel(model);
    view->setUniformItemSizes(true);
    view->setSelectionMode(QAbstractItemView::SingleSelection);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->setToolTip(ListHint());
    view->resize(kListWidth, kListHeight);
    if (dragAndDrop) {
      view->setDragEnabled(true);
      view->setAcceptDrops(true);
      view->setDragDropMode(QAbstractItemView::DragDrop);
      view->setDefaultDropAction(Qt::MoveAction);
      view->setDropIndicatorShown(false);
      // The item moves once the drag has ended, and only then the
      // explanation opens.
      connect(model, &RecommendationListModel::Dropped, this, &TDoporu::Upust, Qt::QueuedConnection);
    }
    return view;
  };
  h1 = makeList("h1", kRecommended, true);
  h2 = makeList("h2", kUndecided, false);
  h3 = makeList("h3", kNotRecommended, true);
  AddMoveKeys();
  StyleList(h1, Qt::black, QColor());
  StyleList(h2, Qt::gray, QColor(192, 192, 192));
  StyleList(h3, Qt::white, Qt::black);

  Upozorneni = new QLabel(
      tr("Žádný konstrukt nemá v této konzultaci váhu nad 20, o žádném objektu proto nelze rozhodnout."),
      this);
  Upozorneni->setWordWrap(true);
  ApplyBoldText(Upozorneni, ObjectColor());
  Upozorneni->hide();

  ok = new QPushButton(tr("Hotovo"), this);
  ok->setDefault(true);
  Tisk = new QPushButton(tr("Tisk"), this);
  connect(ok, &QPushButton::clicked, this, &QWidget::close);
  connect(Tisk, &QPushButton::clicked, this, &TDoporu::TiskClick);
  OnActivation(this, [this] { FormActivate(); });
  // Another base opened or started: this window's lists belong to the old one.
  connect(forms_.Hlavni, &THlavni::BaseClosed, this, [this] {
    if (isVisible()) close();
  });
}

std::array<int, 3> TDoporu::ListLefts(int clientWidth, int listWidth) {
  const int gap = (clientWidth - 3 * listWidth) / 4;
  return {gap, 2 * gap + listWidth, 3 * gap + 2 * listWidth};
}

void TDoporu::Layout() {
  if (!h1 || !h2 || !h3) return;  // a resize while the window is being made
  const auto lefts = ListLefts(width(), kListWidth);
  // The lists take the height the window gains beyond its first size.
  const int listHeight = kListHeight + std::max(0, height() - kWindowHeight);
  for (QListView* list : {h1, h2, h3}) list->resize(kListWidth, listHeight);
  h1->move(lefts[0], kListTop);
  h2->move(lefts[1], kListTop);
  h3->move(lefts[2], kListTop);
  Label1->move(lefts[0], 12);
  Label2->move(lefts[2], 12);
  Label1->adjustSize();
  Label2->adjustSize();
  const int buttonsTop = kListTop + listHeight + 24;
  ok->move(width() / 2 - ok->width() - 8, buttonsTop);
  Tisk->move(width() / 2 + 8, buttonsTop);
  Upozorneni->setGeometry(lefts[0], kListTop + listHeight + 4, width() - 2 * lefts[0], 20);
}

void TDoporu::resizeEvent(QResizeEvent* event) {
  QDialog::resizeEvent(event);
  Layout();
}

void TDoporu::ShowModeless() {
  show();
  raise();
  activateWindow();
}

const Consultation* TDoporu::CurrentConsultation() {
  TKonzul& konzul = *forms_.Konzul;
  if (konzul.Tag < 0) return nullptr;
  // Constructs added or renamed elsewhere have realigned the file's columns;
  // reading it again keeps every wish on its construct.
  const int constructs = forms_.Hlavni->Base().K().size();
  auto names = forms_.Hlavni->Document().ConsultationsInto(konzul.Ulozene);
  if (!names) {
    forms_.Hlavni->ShowError(names.status());
    konzul.Tag = -1;
    return nullptr;
  }
  konzul.Tag = FindConsultation(konzul.Ulozene, konzul.ConsultationName().toStdString());
  if (konzul.Tag < 0 || constructs == 0) return nullptr;
  return &konzul.Ulozene.consultations()[konzul.Tag];
}

void TDoporu::FormActivate() {
  const Consultation* consultation = CurrentConsultation();
  if (!consultation) {
    close();
    return;
  }
  BuiltFrom now{forms_.Hlavni->Base().Stamp(), *consultation};
  if (builtFrom_ == now) return;
  builtFrom_ = std::move(now);
  Layout();
  setWindowTitle(tr("Konzultace %1").arg(forms_.Konzul->ConsultationName()));
  Recommendation recommendation = BuildRecommendation(forms_.Hlavni->Base(), *consultation);
  for (int list = 0; list < 3; ++list) lists_[list]->SetItems(std::move(recommendation.lists[list]));
  Upozorneni->setVisible(!recommendation.anyImportant);
}

void TDoporu::Upust(int sourceList, int row, int targetList) {
  const auto outer = [](int list) { return list == kRecommended || list == kNotRecommended; };
  if (!outer(sourceList) || !outer(targetList) || row < 0 || row >= lists_[sourceList]->rowCount()) return;
  RecommendationItem item = lists_[sourceList]->TakeAt(row);
  const QString text = QString::fromStdString(item.text);
  const int object = item.object;
  lists_[targetList]->Append(std::move(item));
  if (object < 0 || object >= forms_.Hlavni->Base().O().size()) return;

  const QString name = text.mid(text.indexOf(QStringLiteral("  ")) + 2).left(kShownNameLength);
  const bool negative = text.startsWith(u'-');
  TVysvetli& vysvetli = *forms_.Vysvetli;
  // The object goes by its position, never by its (possibly cut) name.
  vysvetli.Tag = object;
  vysvetli.Udiv->setText((negative ? tr("%1 se hodí jako %2?") : tr("%1 se nehodí jako %2?"))
                             .arg(name, forms_.Konzul->ConsultationName()));
  vysvetli.Panel4->setText(negative ? tr("stejné hodnoty jako u konzultace.")
                                    : tr("opačné hodnoty než u konzultace."));
  vysvetli.exec();
  // Back to this window, not to the explanation's owner, the main window.
  if (isVisible()) {
    raise();
    activateWindow();
  }
}

void TDoporu::AddMoveKeys() {
  // The keyboard's way of a drag from one outer list to the other: a key on
  // the list's current item, or its context menu.
  const auto addMove = [this](QListView* view, int from, int to, const QString& text, Qt::Key arrow) {
    auto* move = new QAction(text, view);
    move->setShortcut(QKeySequence(Qt::CTRL | arrow));
    move->setShortcutContext(Qt::WidgetShortcut);
    view->addAction(move);
    connect(move, &QAction::triggered, this, [this, view, from, to] {
      const QModelIndex current = view->currentIndex();
      if (current.isValid()) Upust(from, current.row(), to);
    });
    view->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(view, &QListView::customContextMenuRequested, this, [view, move](const QPoint& at) {
      // The menu acts on the item under the pointer, or on the current one.
      const QModelIndex under = view->indexAt(at);
      if (under.isValid()) view->setCurrentIndex(under);
      if (!view->currentIndex().isValid()) return;
      QMenu menu(view);
      menu.addAction(move);
      menu.exec(view->viewport()->mapToGlobal(at));
    });
    return move;
  };
  PresunoutDoNedoporucenych = addMove(h1, kRecommended, kNotRecommended, tr("Přesunout mezi nedoporučené"), Qt::Key_Right);
  PresunoutDoDoporucenych = addMove(h3, kNotRecommended, kRecommended, tr("Přesunout mezi doporučené"), Qt::Key_Left);
}

ReportContent TDoporu::Report() const {
  ReportContent content;
  const TKonzul& konzul = *forms_.Konzul;
  content.name = konzul.ConsultationName().toStdString();
  const KnowledgeBase& base = forms_.Hlavni->Base();
  const bool known = konzul.Tag >= 0 && konzul.Tag < static_cast<int>(konzul.Ulozene.consultations().size());
  if (known) content.entries = ReportEntries(base, konzul.Ulozene.consultations()[konzul.Tag]);
  // Each object says on how many wished constructs nobody rated it.
  for (int list = 0; list < 3; ++list)
    for (const auto& item : lists_[list]->Items()) {
      const bool rated = !known || item.object < 0 || item.object >= base.ObjectCount();
      content.lists[list].push_back(
          rated ? item.text
                : ReportItemLine(item.text, UnratedWished(base, konzul.Ulozene.consultations()[konzul.Tag], item.object)));
    }
  return content;
}

void TDoporu::TiskClick() {
  const ReportContent content = Report();
  const QPrinterInfo printerInfo = QPrinterInfo::defaultPrinter();
  if (!printerInfo.isNull()) {
    QPrinter printer(printerInfo, QPrinter::HighResolution);
    printer.setDocName(QStringLiteral("KELO ") + forms_.Konzul->ConsultationName());
    QPainter painter;
    if (!painter.begin(&printer)) {
      forms_.dialogs->Error(this, tr("Zprávu nelze vytisknout na tiskárně ") +
                                      printerInfo.printerName());
      return;
    }
    const WaitCursor waiting;
    PaintReport(painter, printer, content);
    painter.end();
    return;
  }
  // Without a printer the report would otherwise vanish without a word.
  if (!forms_.dialogs->Confirm(this, tr("Není nastavena žádná tiskárna. Uložit zprávu jako soubor PDF?")))
    return;
  const FileDialogRequest request{tr("Uložit zprávu jako PDF"), tr("Dokument PDF (*.pdf)"),
                                  QStringLiteral("pdf"), QDir::currentPath(),
                                  forms_.Konzul->ConsultationName() + QStringLiteral(".pdf")};
  const auto chosen = forms_.dialogs->SaveFile(this, request);
  if (!chosen) return;
  QString file = *chosen;
  if (!file.endsWith(QStringLiteral(".pdf"), Qt::CaseInsensitive)) file += QStringLiteral(".pdf");
  // Ten thousand objects make many pages: drawn off the window's thread.
  Status status = Status::Ok();
  Progress progress;
  if (!RunWithProgress(this, tr("Ukládám zprávu..."), progress,
                       [&] { status = WriteReportPdf(content, std::filesystem::path(file.toStdString())); }))
    return;
  if (!status) forms_.Hlavni->ShowError(status);
}

void TDoporu::reject() { close(); }

void TDoporu::closeEvent(QCloseEvent* event) {
  for (auto* list : lists_) list->SetItems({});
  builtFrom_.reset();
  forms_.Konzul->ClearNames();
  // Not QDialog's own handler: it would call reject(), which closes.
  event->accept();
}

}  // namespace kelo::ui
