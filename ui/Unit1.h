#pragma once

#include <QMainWindow>
#include <QList>
#include <QString>
#include <QStringList>

#include <utility>

#include "model/KnowledgeBase.h"
#include "model/Status.h"

class QAction;
class QLabel;
class QListView;
class QMenu;

namespace kelo::ui {

struct Forms;
class NameListModel;

// The main window: owns the one knowledge base, shows its objects and
// constructs, leads to every function through the menu, and carries in Tag the
// mode of the naming dialog.
class THlavni final : public QMainWindow {
  Q_OBJECT

 public:
  explicit THlavni(Forms& forms, QWidget* parent = nullptr);
  THlavni(const THlavni&) = delete;
  THlavni& operator=(const THlavni&) = delete;

  KnowledgeBase& Base() { return base_; }
  const KnowledgeBase& Base() const { return base_; }

  // The mode of the naming dialog: 1 triad, 2 new object, 3 new construct,
  // 5 new name and opposite.
  int Tag = 0;

  // The grid file that saving writes; empty for a base never saved.
  const QString& CurrentFileName() const { return currentFileName_; }

  // Writes the base under the current file name; a failure goes to the error
  // display. Returns whether the files were written.
  bool SaveBase();
  enum class SaveOutcome { Saved, Cancelled, Failed };
  // Lets the user choose the file, asks before overwriting, saves. Cancelled
  // when the user cancels the dialog or refuses to overwrite.
  SaveOutcome UlozitClick();
  // Offers to save a non-empty base, then empties it. Returns false when a
  // save the user asked for failed: the base is then kept.
  bool CloseBase();
  void OtevritClick();
  // Opens `gridFile` as "Otevřít" does once the file is chosen: the working
  // folder becomes its folder, a failure goes to the error display and leaves
  // the window empty. Returns whether the base opened.
  bool OpenBase(const QString& gridFile);
  // The program's arguments (the program itself first): a grid file given is
  // opened as through "Otevřít"; without one nothing happens.
  void OpenStartArgument(const QStringList& arguments);
  void NovaBazeClick();

  // Left edges of O and K for a client width: three equal gaps.
  static std::pair<int, int> ListLefts(int clientWidth, int listWidth);

  void ShowCounts();
  // Re-reads both lists after names were added or changed.
  void RefreshLists();
  void ShowLists(bool objects, bool constructs);
  void EnableBaseMenus();
  void ShowError(const QString& text);
  void ShowError(const Status& status) { ShowError(QString::fromStdString(status.message())); }

  // Controls other windows and tests reach.
  QListView* O = nullptr;
  QListView* K = nullptr;
  QLabel* StavovyObjects = nullptr;
  QLabel* StavovyConstructs = nullptr;
  QAction* NovaBaze = nullptr;
  QAction* Otevrit = nullptr;
  QAction* Ulozit = nullptr;
  // The recently opened or saved bases, newest first, between "Uložit" and
  // "Konec".
  QList<QAction*> Naposledy;
  QAction* Konec = nullptr;
  QAction* Implikace = nullptr;
  QMenu* Podoba = nullptr;
  QAction* ShodaO = nullptr;
  QAction* ShodaK = nullptr;
  QAction* Konzultace = nullptr;
  QMenu* Doplnky = nullptr;
  QAction* DoplnOb = nullptr;
  QAction* DoplnKo = nullptr;
  QAction* Mrizka = nullptr;
  QAction* Napoveda = nullptr;
  QAction* OAplikaci = nullptr;

 signals:
  // The base was emptied, before another one is opened or started: windows
  // showing results of the old base close.
  void BaseClosed();

 protected:
  bool event(QEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void BuildLists();
  void BuildMenu();
  void BuildStatusBar();
  void FormResize();
  void OClick(int position);
  void KClick(int position);
  void DoplnObClick();
  void DoplnKoClick();
  void MrizkaClick();
  void NapovedaClick();
  void OAplikaciClick();
  void ImplikaceClick();
  void ShodaOClick();
  void ShodaKClick();
  void KonzultaceClick();
  void SetCurrentFileName(const QString& file);
  void RebuildRecentMenu();
  void OpenRecent(const QString& gridFile);

  Forms& forms_;
  KnowledgeBase base_;
  QString currentFileName_;
  QMenu* soubor_ = nullptr;
  QLabel* Image1 = nullptr;
  QLabel* Image3 = nullptr;
  NameListModel* objectModel_ = nullptr;
  NameListModel* constructModel_ = nullptr;
};

}  // namespace kelo::ui
