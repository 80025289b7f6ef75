#include "Unit1.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QListView>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QTimer>

#include <algorithm>

#include "AccessKeys.h"
#include "ExactPosition.h"
#include "Forms.h"
#include "LanguageMenu.h"
#include "Look.h"
#include "MenuBarKeys.h"
#include "NameListModel.h"
#include "SimilarWarning.h"
#include "RecentBases.h"
#include "Uimpl.h"
#include "Ushoda.h"
#include "UserDialogs.h"
#include "WaitCursor.h"
#include "ZadejTab.h"
#include "Ukonzul.h"
#include "Udoporu.h"
#include "Zahaj.h"
#include "About.h"
#include "BackgroundWork.h"
#include "Nkon.h"
#include "Sloucen.h"
#include "Udopl.h"
#include "Unapoveda.h"
#include "Uoprkon.h"
#include "Umrizka.h"
#include "Ustatistika.h"
#include "Uporovnani.h"
#include "editing/GridEdits.h"
#include "analysis/Implications.h"
#include "elicitation/CompletionAdvice.h"
#include "model/BaseFiles.h"
#include "foundation/TextFile.h"
#include "exchange/GridCsv.h"
#include "exchange/GridImport.h"

namespace kelo::ui {
namespace {

constexpr int kListWidth = 200;
constexpr int kListHeight = 340;
constexpr int kListTop = 24;
constexpr int kStatusPanelWidth = 250;

QString BaseFilter() { return QCoreApplication::translate("kelo::ui::THlavni", "Báze znalostí KELO (*.tab)"); }
// Grids of other tools and spreadsheets open as a new, unsaved base.
QString OpenFilter() {
  return BaseFilter() + QCoreApplication::translate("kelo::ui::THlavni", 
      ";;Mřížky jiných programů (*.txt *.xlsx *.xml *.dat *.grd *.csv);;Všechny soubory (*)");
}

std::filesystem::path ToPath(const QString& file) { return std::filesystem::path(file.toStdString()); }

QString CountText(const QString& label, int count) { return label + QString::number(count); }

// The window's documents read a companion each time a dialog needs it, so a
// file changed beside the program is what the next dialog shows.
BaseDocument WindowDocument(KnowledgeBase base = {}) {
  BaseDocument document(std::move(base));
  document.ReadCompanionsWhenAsked();
  return document;
}

}  // namespace

THlavni::THlavni(Forms& forms, QWidget* parent)
    : QMainWindow(parent), forms_(forms), document_(WindowDocument()) {
  setObjectName(QStringLiteral("Hlavni"));
  setWindowTitle(QStringLiteral("K E L O"));
  setWindowIcon(WindowIcon());
  setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
  auto* central = new QWidget(this);
  setCentralWidget(central);
  ApplyBackground(this);
  ApplyBackground(central);
  resize(800, 560);

  BuildLists();
  BuildMenu();
  BuildStatusBar();

  auto* image2 = EmblemLabel(central, 60);
  image2->setObjectName(QStringLiteral("Image2"));
  image2->move(8, 8);
  image2->lower();
  Image3 = EmblemLabel(central, 80);
  Image3->setObjectName(QStringLiteral("Image3"));
  Image3->lower();
  Image1 = EmblemLabel(central, 120);
  Image1->setObjectName(QStringLiteral("Image1"));
  Image1->lower();
}

void THlavni::BuildLists() {
  auto makeList = [this](const char* name, NameListModel* model, const QColor& color) {
    auto* view = new QListView(centralWidget());
    view->setObjectName(QString::fromLatin1(name));
    view->setModel(model);
    view->setUniformItemSizes(true);
    view->setSelectionMode(QAbstractItemView::SingleSelection);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->setFixedSize(kListWidth, kListHeight);
    view->move(0, kListTop);
    ApplyBoldText(view, color);
    view->installEventFilter(this);
    view->hide();
    return view;
  };
  objectModel_ = new NameListModel([this] { return Base().O().size(); },
                                   [this](int o) { return QString::fromStdString(Base().O().name(o)); },
                                   ObjectColor(), this);
  constructModel_ = new NameListModel([this] { return Base().K().size(); },
                                      [this](int k) { return QString::fromStdString(Base().K().name(k)); },
                                      ConstructColor(), this);
  O = makeList("O", objectModel_, ObjectColor());
  K = makeList("K", constructModel_, ConstructColor());
  connect(O, &QListView::clicked, this, [this](const QModelIndex& index) { OClick(index.row()); });
  connect(K, &QListView::clicked, this, [this](const QModelIndex& index) { KClick(index.row()); });
  for (QListView* view : {O, K}) {
    view->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(view, &QListView::customContextMenuRequested, this,
            [this, view](const QPoint& at) { ShowListMenu(view, at); });
  }
}

void THlavni::BuildMenu() {
  auto* soubor = menuBar()->addMenu(tr("&Soubor"));
  soubor->setObjectName(QStringLiteral("Soubor1"));
  soubor_ = soubor;
  NovaBaze = soubor->addAction(tr("&Nový"), this, &THlavni::NovaBazeClick);
  NovaBaze->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_N));
  Otevrit = soubor->addAction(tr("&Otevřít"), this, &THlavni::OtevritClick);
  Otevrit->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_O));
  soubor->addSeparator();
  Ulozit = soubor->addAction(tr("&Uložit"), this, [this] { UlozitClick(); });
  Ulozit->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
  soubor->addSeparator();
  Konec = soubor->addAction(tr("&Konec"), this, &QWidget::close);
  Konec->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
  // The list is read again each time the menu opens, so a base another KELO
  // opened meanwhile is there too.
  connect(soubor, &QMenu::aboutToShow, this, &THlavni::RebuildRecentMenu);
  RebuildRecentMenu();

  Upravy = menuBar()->addMenu(tr("Úp&ravy"));
  Upravy->setObjectName(QStringLiteral("Upravy"));
  PrejmenovatObjekt = Upravy->addAction(tr("&Přejmenovat objekt…"), this, &THlavni::PrejmenovatObjektClick);
  OdstranitObjekt = Upravy->addAction(tr("&Odstranit objekt…"), this, &THlavni::OdstranitObjektClick);
  Upravy->addSeparator();
  PrejmenovatKonstrukt =
      Upravy->addAction(tr("Přejmenovat &konstrukt…"), this, &THlavni::PrejmenovatKonstruktClick);
  OdstranitKonstrukt =
      Upravy->addAction(tr("Odstranit kon&strukt…"), this, &THlavni::OdstranitKonstruktClick);
  Upravy->addSeparator();
  Zpet = Upravy->addAction(tr("&Zpět"), this, [this] { TakeStep(true); });
  Zpet->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Z));
  Znovu = Upravy->addAction(tr("Z&novu"), this, [this] { TakeStep(false); });
  Znovu->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z));
  ShowHistory();

  Implikace = menuBar()->addAction(tr("&Implikace"), this, [this] { ModalFlow(&THlavni::ImplikaceClick); });
  Podoba = menuBar()->addMenu(tr("&Podobnost"));
  ShodaO = Podoba->addAction(tr("&objektů"), this, [this] { ModalFlow(&THlavni::ShodaOClick); });
  ShodaK = Podoba->addAction(tr("&konstruktů"), this, [this] { ModalFlow(&THlavni::ShodaKClick); });
  Statistika = Podoba->addAction(tr("&Statistika"), this, &THlavni::StatistikaClick);
  Porovnat = Podoba->addAction(tr("&Porovnat s jinou bází…"), this, &THlavni::PorovnatClick);
  Upozornovat = Podoba->addAction(tr("&Upozorňovat na podobné při hodnocení"));
  Upozornovat->setCheckable(true);
  Upozornovat->setChecked(SimilarWarning::Enabled());
  connect(Upozornovat, &QAction::toggled, this, &SimilarWarning::SetEnabled);
  Konzultace = menuBar()->addAction(tr("&Konzultace"));
  connect(Konzultace, &QAction::triggered, this, [this] { ModalFlow(&THlavni::KonzultaceClick); });
  Doplnky = menuBar()->addMenu(tr("&Doplnění"));
  DoplnOb = Doplnky->addAction(tr("&objektu"), this, [this] { ModalFlow(&THlavni::DoplnObClick); });
  DoplnKo = Doplnky->addAction(tr("&konstruktu"), this, [this] { ModalFlow(&THlavni::DoplnKoClick); });
  Mrizka = menuBar()->addAction(tr("&Mřížka"), this, &THlavni::MrizkaClick);
  Napoveda = menuBar()->addAction(tr("Nápověda"), this, &THlavni::NapovedaClick);
  Napoveda->setShortcut(QKeySequence(Qt::Key_F1));
  Napoveda->setToolTip(tr("Nápověda (F1)"));
  OAplikaci = menuBar()->addAction(tr("&O programu"), this, &THlavni::OAplikaciClick);
  Jazyk = AddLanguageMenu(*menuBar(), OAplikaci, MessageLanguage(),
                          [this](const QString& text) { forms_.dialogs->Notice(this, text); });
  GiveAccessKeys(menuBar()->actions());
  ReachByAltAndF10(menuBar());

  Ulozit->setEnabled(false);
  // Items whose windows the program does not have yet stay disabled.
  for (QAction* item : {Upravy->menuAction(), Implikace, Podoba->menuAction(), Konzultace, Doplnky->menuAction(), Napoveda, OAplikaci})
    item->setEnabled(false);
  Mrizka->setEnabled(false);
  // The guide and the about box need no knowledge base.
  Napoveda->setEnabled(true);
  OAplikaci->setEnabled(true);
}

void THlavni::BuildStatusBar() {
  auto* bar = statusBar();
  bar->setObjectName(QStringLiteral("Stavovy"));
  bar->setSizeGripEnabled(false);
  StavovyObjects = new QLabel(bar);
  StavovyConstructs = new QLabel(bar);
  StavovyUnrated = new QLabel(bar);
  StavovyUnrated->setObjectName(QStringLiteral("StavovyNezadano"));
  for (QLabel* panel : {StavovyObjects, StavovyConstructs, StavovyUnrated}) {
    panel->setFixedWidth(kStatusPanelWidth);
    bar->addWidget(panel);
  }
  StavovyUnrated->setVisible(false);
}

bool THlavni::event(QEvent* event) {
  if (event->type() == QEvent::WindowActivate && !(windowState() & Qt::WindowMaximized))
    setWindowState(windowState() | Qt::WindowMaximized);
  return QMainWindow::event(event);
}

void THlavni::resizeEvent(QResizeEvent* event) {
  QMainWindow::resizeEvent(event);
  FormResize();
}

void THlavni::FormResize() {
  const int width = centralWidget()->width();
  const auto [oLeft, kLeft] = ListLefts(width, O->width());
  O->move(oLeft, O->y());
  K->move(kLeft, K->y());
  // The corner pictures follow the right and bottom edges.
  Image3->move(width - Image3->width() - 8, 8);
  Image1->move(8, centralWidget()->height() - Image1->height() - 8);
}

std::pair<int, int> THlavni::ListLefts(int clientWidth, int listWidth) {
  // Integer division truncating toward zero, as the lists may be wider than
  // the window.
  const int left = (clientWidth - 2 * listWidth) / 3;
  return {left, 2 * left + listWidth};
}

void THlavni::closeEvent(QCloseEvent* event) {
  // A save that failed keeps the window, and the base, open; a cancelled
  // file dialog still closes.
  if (Unsaved() && forms_.dialogs->Confirm(this, tr("Uložit bázi znalostí?")) &&
      UlozitClick() == SaveOutcome::Failed) {
    event->ignore();
    return;
  }
  event->accept();
  // The program ends with this window: a guide or a dialog left open beside
  // it would otherwise keep it running with no base behind it.
  for (QWidget* window : QApplication::topLevelWidgets())
    if (window != this && window->isVisible()) window->close();
}

bool THlavni::eventFilter(QObject* watched, QEvent* event) {
  // Enter on a selected item does what a click does.
  if ((watched == O || watched == K) && event->type() == QEvent::KeyPress) {
    const auto key = static_cast<QKeyEvent*>(event)->key();
    auto* view = static_cast<QListView*>(watched);
    if ((key == Qt::Key_Return || key == Qt::Key_Enter) && view->currentIndex().isValid()) {
      if (view == O)
        OClick(view->currentIndex().row());
      else
        KClick(view->currentIndex().row());
      return true;
    }
  }
  return QMainWindow::eventFilter(watched, event);
}

void THlavni::OClick(int position) {
  TZadejTab& rating = *forms_.ZadejTab;
  rating.Tag = position;
  rating.Panel3->setText(QString::fromStdString(Base().O().name(position)));
  rating.ShowModal();
}

void THlavni::KClick(int position) {
  TOprKon& view = *forms_.OprKon;
  view.Tag = position;
  view.ShowModal();
}

void THlavni::DoplnObClick() {
  Tag = 2;
  auto advice = CompletionAdvice(Base());
  if (advice.empty()) {
    // Without advice the new object stays neutral until rated from the list.
    forms_.Novy->exec();
    return;
  }
  forms_.Dopln->Ci = std::move(advice);
  forms_.Dopln->ShowModal();
}

void THlavni::DoplnKoClick() {
  Tag = 3;
  forms_.Novy->exec();
  // Each object is rated on the new construct, whose tab the naming
  // dialog's Tag names.
  RateEveryObject();
}

void THlavni::RateEveryObject() {
  TZadejTab& rating = *forms_.ZadejTab;
  for (int i = 0; i < Base().O().size(); ++i) {
    rating.Tag = i;
    rating.Panel3->setText(QString::fromStdString(Base().O().name(i)));
    if (!rating.RateInRound()) break;
  }
}

void THlavni::ModalFlow(void (THlavni::*flow)()) {
  // A merge question left open from before is not this flow's to wake.
  QWidget* merge = forms_.Sloucen && !forms_.Sloucen->isVisible() ? forms_.Sloucen : nullptr;
  (this->*flow)();
  // A flow of dialogs shown in turn can end with the active window one that
  // was just hidden or destroyed, and then no key works until a click. Once
  // the last one is gone, the window the flow left open gets the keys: the
  // rating dialog, the recommendation or the merge question, else this one.
  QTimer::singleShot(0, this, [this, merge] {
    // A dialog opened meanwhile keeps the keys.
    if (QApplication::activeModalWidget()) return;
    QWidget* left = nullptr;
    for (QWidget* window : {static_cast<QWidget*>(forms_.ZadejTab), static_cast<QWidget*>(forms_.Doporu), merge})
      if (!left && window && window->isVisible()) left = window;
    if (!left) left = this;
    left->raise();
    left->activateWindow();
  });
}

void THlavni::MrizkaClick() { forms_.Mrizka->ShowModal(); }

void THlavni::StatistikaClick() { forms_.Statistika->ShowModal(); }

void THlavni::PorovnatClick() { forms_.Porovnani->ShowModal(); }

void THlavni::NapovedaClick() { forms_.Prirucka->ShowModeless(); }

void THlavni::OAplikaciClick() { forms_.AboutBox->ShowModal(); }

void THlavni::ImplikaceClick() { forms_.Impl->ShowModal(); }

void THlavni::ShodaOClick() {
  forms_.Shody->Tag = 1;
  forms_.Shody->ShowModal();
}

void THlavni::ShodaKClick() {
  forms_.Shody->Tag = 2;
  forms_.Shody->ShowModal();
}

namespace {

QString EditedElsewhere() {
  return QCoreApplication::translate("kelo::ui::THlavni", 
    "Báze je otevřena v jiném okně programu KELO. Zavřete ji tam a pak ji otevřete znovu; dvě okna by si "
    "navzájem přepsala změny.");
}

}  // namespace

void THlavni::ShowCaption() {
  // Named after the base open, marked while it has changes not yet saved.
  if (!HasFiles()) {
    setWindowTitle(QStringLiteral("K E L O"));
    setWindowModified(false);
    return;
  }
  setWindowTitle(tr("KELO – %1[*]").arg(QFileInfo(CurrentFileName()).fileName()));
  setWindowModified(!document_.GridSaved());
}

void THlavni::ForgetFiles() {
  document_ = WindowDocument();
  ShowCaption();
}

bool THlavni::SaveBase() {
  Status status = [&] {
    const WaitCursor waiting;
    return document_.Save();
  }();
  if (!status) {
    ShowError(status);
    return false;
  }
  Written();
  return true;
}

void THlavni::Written() {
  ShowCaption();
  RecentBases::Remember(CurrentFileName());
  RebuildRecentMenu();
}

void THlavni::RebuildRecentMenu() {
  // Later, as the item chosen may be the one whose signal runs now.
  for (QAction* item : std::as_const(Naposledy)) {
    soubor_->removeAction(item);
    item->deleteLater();
  }
  Naposledy.clear();
  const QStringList files = RecentBases::Load();
  for (int i = 0; i < files.size(); ++i) {
    QString shown = QDir::toNativeSeparators(files[i]);
    shown.replace(u'&', QStringLiteral("&&"));
    auto* item = new QAction(QStringLiteral("&%1 %2").arg(i + 1).arg(shown), soubor_);
    const QString file = files[i];
    connect(item, &QAction::triggered, this, [this, file] { OpenRecent(file); });
    Naposledy << item;
  }
  soubor_->insertActions(Konec, Naposledy);
  // One separator before "Konec" when the list is empty, one on each side of
  // it otherwise.
  if (!Naposledy.isEmpty()) {
    auto* after = new QAction(soubor_);
    after->setSeparator(true);
    soubor_->insertAction(Konec, after);
    Naposledy << after;
  }
}

void THlavni::OpenRecent(const QString& gridFile) {
  if (!QFileInfo::exists(gridFile)) {
    RecentBases::Forget(gridFile);
    RebuildRecentMenu();
    forms_.dialogs->Notice(this, tr("Báze znalostí %1 už neexistuje, byla odebrána ze seznamu.")
                                     .arg(QDir::toNativeSeparators(gridFile)));
    return;
  }
  if (!CloseBase()) return;
  ForgetFiles();
  OpenBase(gridFile);
}

void THlavni::OpenStartArgument(const QStringList& arguments) {
  if (arguments.size() < 2 || arguments[1].isEmpty()) return;
  ForgetFiles();
  // The readers name the companion they failed on, in English; here the user
  // typed the grid file's name, so that is the one named.
  const QFileInfo file(QFileInfo(arguments[1]).absoluteFilePath());
  const QString shown = QDir::toNativeSeparators(file.absoluteFilePath());
  // As "Otevřít" does with the file chosen, whether it opens or not.
  QDir::setCurrent(file.absolutePath());
  if (!file.exists()) {
    ShowError(tr("Soubor %1 neexistuje.").arg(shown));
    return;
  }
  if (!file.isFile() || !file.isReadable()) {
    ShowError(tr("Soubor %1 nelze číst.").arg(shown));
    return;
  }
  OpenBase(file.absoluteFilePath());
}

THlavni::SaveOutcome THlavni::UlozitClick() {
  const QString current = CurrentFileName();
  FileDialogRequest request{tr("Vyberte soubor nebo vpište nový."), BaseFilter(), QStringLiteral("tab"),
                            current.isEmpty() ? QDir::currentPath() : QFileInfo(current).absolutePath(), current};
  auto chosen = forms_.dialogs->SaveFile(this, request);
  if (!chosen) return SaveOutcome::Cancelled;
  QFileInfo file(*chosen);
  if (file.suffix().isEmpty() && !file.fileName().endsWith(u'.')) file.setFile(*chosen + QStringLiteral(".tab"));
  QDir::setCurrent(file.absolutePath());
  if (file.exists() && !forms_.dialogs->Confirm(this, tr("Přepsat bázi znalostí?")))
    return SaveOutcome::Cancelled;
  if (!document_.TakeEditingLock(ToPath(file.absoluteFilePath()))) {
    // Saving over a base another KELO edits would be undone by its next save.
    ShowError(EditedElsewhere());
    if (HasFiles()) (void)document_.TakeEditingLock(document_.GridFile());
    return SaveOutcome::Failed;
  }
  // Under another name the base takes its consultations and accepted
  // implications along, in the grid's own save, so the files on disk never
  // disagree, whenever a kill or a full disk stops it.
  const Status status = [&] {
    const WaitCursor waiting;
    return document_.SaveAs(ToPath(file.absoluteFilePath()));
  }();
  if (!status) {
    ShowError(status);
    // Nothing was written under the new name: the base still belongs to its
    // files, or to none (its consultations then stay in memory).
    if (HasFiles())
      (void)document_.TakeEditingLock(document_.GridFile());
    else
      document_.ReleaseEditingLock();
    return SaveOutcome::Failed;
  }
  Written();
  return SaveOutcome::Saved;
}

THlavni::SaveOutcome THlavni::SaveChanged() {
  if (!HasFiles()) return UlozitClick();
  return SaveBase() ? SaveOutcome::Saved : SaveOutcome::Failed;
}

bool THlavni::CloseBase() {
  if (Unsaved() && forms_.dialogs->Confirm(this, tr("Uložit bázi znalostí?"))) {
    // A failed save ends the action here, so the base is not lost; a
    // cancelled save dialog does not.
    if (UlozitClick() == SaveOutcome::Failed) return false;
  }
  Base().Clear();
  ForgetHistory();
  ++baseNumber_;
  RefreshLists();
  emit BaseClosed();
  return true;
}

void THlavni::OtevritClick() {
  if (!CloseBase()) return;
  // Until an Open succeeds there is no base whose files an automatic save
  // could rightly overwrite.
  ForgetFiles();
  FileDialogRequest request{tr("Vyberte uložený soubor"), OpenFilter(), QStringLiteral("tab"),
                            QDir::currentPath(), QString()};
  auto chosen = forms_.dialogs->OpenFile(this, request);
  if (!chosen) return;
  OpenBase(*chosen);
}

bool THlavni::OpenBase(const QString& gridFile) {
  const QFileInfo file(gridFile);
  QDir::setCurrent(file.absolutePath());
  if (file.suffix().compare(QStringLiteral("tab"), Qt::CaseInsensitive) != 0 &&
      (HasForeignGridExtension(ToPath(file.fileName())) ||
       file.suffix().compare(QStringLiteral("csv"), Qt::CaseInsensitive) == 0)) {
    return OpenForeignGrid(file.absoluteFilePath());
  }
  // A large base takes a while to read: off the window's thread, into a
  // document of its own, since the lists keep painting the one shown.
  // "Storno" keeps what was there.
  BaseDocument opened = WindowDocument();
  if (!opened.TakeEditingLock(ToPath(file.absoluteFilePath()))) {
    ShowError(EditedElsewhere());
    return false;
  }
  Status status = Status::Ok();
  Progress progress;
  if (!RunWithProgress(this, tr("Načítám bázi znalostí..."), progress,
                       [&] { status = opened.Open(ToPath(file.absoluteFilePath())); }))
    return false;
  if (!status.ok()) {
    ShowError(status);
    return false;
  }
  document_ = std::move(opened);
  ShowCaption();
  ForgetHistory();
  RefreshLists();
  ShowLists(true, true);
  // The keys go to the objects at once: Down and Enter rate the first one.
  O->setFocus();
  EnableBaseMenus();
  ShowCounts();
  RecentBases::Remember(CurrentFileName());
  RebuildRecentMenu();
  return true;
}

bool THlavni::OpenForeignGrid(const QString& fileName) {
  const std::filesystem::path path = ToPath(fileName);
  Result<ImportedGrid> imported = [&]() -> Result<ImportedGrid> {
    const WaitCursor waiting;
    if (HasForeignGridExtension(path)) return ImportForeignGrid(path);
    return ImportCsvGrid(path);
  }();
  if (!imported) {
    ShowError(imported.status());
    return false;
  }
  document_ = WindowDocument(std::move(imported->base));
  ShowCaption();
  ForgetHistory();
  RefreshLists();
  ShowLists(true, true);
  EnableBaseMenus();
  ShowCounts();
  if (!imported->notices.empty()) {
    QString text;
    for (const auto& notice : imported->notices) text += QString::fromStdString(notice) + u'\n';
    forms_.dialogs->Notice(this, text.trimmed());
  }
  return true;
}

void THlavni::NovaBazeClick() {
  if (!CloseBase()) return;
  Tag = 1;
  ShowLists(false, false);
  ForgetFiles();
  // Modal, though the handler returns at once: a base opened meanwhile would
  // otherwise receive the start sequence's objects.
  forms_.Zahaj->setWindowModality(Qt::ApplicationModal);
  forms_.Zahaj->show();
  EnableBaseMenus();
}

void THlavni::ShowCounts() {
  StavovyObjects->setText(CountText(tr("Počet objektů: "), Base().O().size()));
  StavovyConstructs->setText(CountText(tr("Počet konstruktů: "), Base().K().size()));
  const auto unrated = Base().UnratedCount();
  StavovyUnrated->setText(CountText(tr("Nezadáno: "), static_cast<int>(unrated)));
  StavovyUnrated->setVisible(unrated > 0);
}

void THlavni::RefreshLists() {
  objectModel_->Reload();
  constructModel_->Reload();
  emit ListsChanged();
}

void THlavni::ShowLists(bool objects, bool constructs) {
  O->setVisible(objects);
  K->setVisible(constructs);
}

void THlavni::EnableBaseMenus() {
  Ulozit->setEnabled(true);
  Upravy->menuAction()->setEnabled(true);
  Doplnky->menuAction()->setEnabled(true);
  Implikace->setEnabled(true);
  Podoba->menuAction()->setEnabled(true);
  Konzultace->setEnabled(true);
  Mrizka->setEnabled(true);
}

namespace {

// The row selected in a list, or -1.
int SelectedRow(const QListView* view, int count) {
  const QModelIndex index = view->currentIndex();
  return index.isValid() && index.row() < count ? index.row() : -1;
}

// The user's place after a removal: the item that took the removed one's
// row, or the new last one; also when the removal was taken back.
void SelectRowAfterRemoval(QListView* view, int row) {
  const int count = view->model()->rowCount();
  if (count == 0) return;
  const QModelIndex index = view->model()->index(std::min(row, count - 1), 0);
  view->setCurrentIndex(index);
  view->scrollTo(index);
}

}  // namespace

void THlavni::ShowListMenu(QListView* view, const QPoint& at) {
  const QModelIndex index = view->indexAt(at);
  if (!index.isValid() || !Upravy->menuAction()->isEnabled()) return;
  view->setCurrentIndex(index);
  QMenu menu(this);
  if (view == O)
    menu.addActions({PrejmenovatObjekt, OdstranitObjekt});
  else
    menu.addActions({PrejmenovatKonstrukt, OdstranitKonstrukt});
  menu.exec(view->viewport()->mapToGlobal(at));
}

void THlavni::PrejmenovatObjektClick() {
  const int o = SelectedRow(O, Base().ObjectCount());
  if (o < 0) {
    forms_.dialogs->Notice(this, tr("Vyberte objekt v seznamu objektů."));
    return;
  }
  // The naming dialog checks the name, renames and saves.
  Tag = 6;
  forms_.Novy->RenamedObject = o;
  forms_.Novy->exec();
  RefreshLists();
  O->setCurrentIndex(O->model()->index(forms_.Novy->RenamedObject, 0));
}

void THlavni::PrejmenovatKonstruktClick() {
  const int k = SelectedRow(K, Base().ConstructCount());
  if (k < 0) {
    forms_.dialogs->Notice(this, tr("Vyberte konstrukt v seznamu konstruktů."));
    return;
  }
  Tag = 5;
  forms_.Novy->RenamedConstruct = k;
  forms_.Novy->exec();
  RefreshLists();
  K->setCurrentIndex(K->model()->index(forms_.Novy->RenamedConstruct, 0));
}

void THlavni::OdstranitObjektClick() {
  const int o = SelectedRow(O, Base().ObjectCount());
  if (o < 0) {
    forms_.dialogs->Notice(this, tr("Vyberte objekt v seznamu objektů."));
    return;
  }
  const QString name = QString::fromStdString(Base().O().name(o));
  if (!forms_.dialogs->Confirm(this, tr("Odstranit objekt %1?").arg(name))) return;
  auto undoable = StateForUndo();
  KnowledgeBase before = Base();
  Base().RemoveObject(o);
  // A save that failed takes the removal back, so memory and files agree.
  if (SaveChanged() == SaveOutcome::Failed) Base() = std::move(before);
  RememberChange(tr("odstranění objektu %1").arg(name), std::move(undoable));
  RefreshLists();
  ShowCounts();
  SelectRowAfterRemoval(O, o);
}

void THlavni::OdstranitKonstruktClick() {
  const int k = SelectedRow(K, Base().ConstructCount());
  if (k < 0) {
    forms_.dialogs->Notice(this, tr("Vyberte konstrukt v seznamu konstruktů."));
    return;
  }
  const QString name = QString::fromStdString(Base().K().name(k));
  if (!forms_.dialogs->Confirm(this, tr("Odstranit konstrukt %1 i s jeho hodnocením?").arg(name)))
    return;
  ConsultationTable consultations;
  auto accepted = document_.Implications();
  if (auto names = document_.ConsultationsInto(consultations); !names || !accepted) {
    ShowError(!names ? names.status() : accepted.status());
    return;
  }
  auto undoable = StateForUndo();
  if (!undoable) {
    ShowError(document_.State().status());
    return;
  }
  const auto acceptedBefore = accepted->size();
  RemoveConstructWithCompanions(Base(), consultations, *accepted, k);
  // The companions go in the grid's own save; should it fail, none changed
  // and the base takes the construct back.
  Status changed = document_.ChangeCompanions(consultations.consultations().empty() ? nullptr : &consultations,
                                              accepted->size() != acceptedBefore ? &*accepted : nullptr);
  const bool saved = changed ? SaveChanged() != SaveOutcome::Failed : false;
  if (!saved) {
    if (!changed) ShowError(changed);
    document_.PutBack(*undoable);
  }
  RememberChange(tr("odstranění konstruktu %1").arg(name), std::move(undoable));
  RefreshLists();
  ShowCounts();
  SelectRowAfterRemoval(K, k);
}

std::optional<BaseState> THlavni::StateForUndo() {
  auto state = document_.State();
  if (!state) return std::nullopt;
  return std::move(*state);
}

void THlavni::RememberChange(const QString& label, std::optional<BaseState> before, const std::string& key) {
  if (!before) {
    if (!history_.Continues(key)) ForgetHistory();
    return;
  }
  // A change refused or taken back after a failed save is no step; one that
  // only wrote a companion file is.
  if (before->base.Stamp() == Base().Stamp()) {
    const auto now = document_.State();
    if (!now || SameCompanions(*before, *now)) return;
  }
  history_.Record(label.toStdString(), std::move(*before), key);
  ShowHistory();
}

namespace {

// A list's current row and the name in it, found again after the list is
// filled anew.
struct ListPlace {
  int row = -1;
  std::string name;
};

template <typename List>
ListPlace PlaceIn(const QListView* view, const List& list) {
  const int row = SelectedRow(view, list.size());
  return row < 0 ? ListPlace{} : ListPlace{row, list.name(row)};
}

// The same name again; one the step took away or renamed leaves the row it
// stood in selected.
template <typename List>
void ReturnTo(QListView* view, const List& list, const ListPlace& place) {
  if (place.row < 0 || list.size() == 0) return;
  int row = ExactPosition(list, place.name);
  if (row < 0) row = std::min(place.row, list.size() - 1);
  view->setCurrentIndex(view->model()->index(row, 0));
}

}  // namespace

void THlavni::TakeStep(bool back) {
  if (back ? !history_.CanUndo() : !history_.CanRedo()) return;
  // Reading the state and filling the lists again take a while on a large base too.
  const WaitCursor waiting;
  auto current = document_.State();
  if (!current) {
    ShowError(current.status());
    return;
  }
  // The lists show the base as it is before the step.
  ListPlace object = PlaceIn(O, Base().O());
  const ListPlace construct = PlaceIn(K, Base().K());
  const BaseState& target = back ? history_.NextUndo().state : history_.NextRedo().state;
  if (auto restored = document_.Restore(target); !restored) {
    ShowError(restored.status());
    return;
  }
  // A window holding an object renamed by the step keeps it.
  const auto renamed = RenamedObject(current->base, Base());
  if (back)
    history_.Undone(std::move(*current));
  else
    history_.Redone(std::move(*current));
  if (renamed) emit ObjectRenamed(renamed->first, renamed->second);
  if (renamed && renamed->first == object.name) object.name = renamed->second;
  RefreshLists();
  ReturnTo(O, Base().O(), object);
  ReturnTo(K, Base().K(), construct);
  ShowCounts();
  ShowHistory();
}

void THlavni::ShowHistory() {
  // Every change and every step taken comes by here.
  ShowCaption();
  // A name with "&" would otherwise underline the letter after it.
  const auto caption = [](const QString& verb, const std::string& label) {
    return verb + QStringLiteral(": ") + QString::fromStdString(label).replace(u'&', QStringLiteral("&&"));
  };
  Zpet->setEnabled(history_.CanUndo());
  Zpet->setText(history_.CanUndo() ? caption(tr("&Zpět"), history_.NextUndo().label) : tr("&Zpět"));
  Znovu->setEnabled(history_.CanRedo());
  Znovu->setText(history_.CanRedo() ? caption(tr("Z&novu"), history_.NextRedo().label) : tr("Z&novu"));
}

void THlavni::ForgetHistory() {
  history_.Clear();
  ShowHistory();
}

void THlavni::KonzultaceClick() { forms_.Konzul->ShowModal(); }

void THlavni::ShowError(const QString& text) { forms_.dialogs->Error(this, text); }

}  // namespace kelo::ui
