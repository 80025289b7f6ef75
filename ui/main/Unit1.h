#pragma once

#include <QMainWindow>
#include <QList>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>

#include <string>
#include <utility>
#include <vector>

#include "editing/BaseDocument.h"
#include "editing/UndoHistory.h"
#include "model/KnowledgeBase.h"
#include "foundation/Status.h"

class QAction;
class QLabel;
class QListView;
class QMenu;
class QPoint;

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

  KnowledgeBase& Base() { return document_.Base(); }
  const KnowledgeBase& Base() const { return document_.Base(); }
  // The base with its companions: other windows read and change the saved
  // consultations and accepted implications through it.
  BaseDocument& Document() { return document_; }

  // The mode of the naming dialog: 1 triad, 2 new object, 3 new construct,
  // 5 new name and opposite, 6 new object name.
  int Tag = 0;

  // The grid file that saving writes; empty for a base never saved.
  QString CurrentFileName() const { return QString::fromStdString(document_.GridFile().string()); }

  // Writes the base, with the companions changed beside it, under the current
  // file name; a failure goes to the error display. Returns whether the
  // files were written.
  bool SaveBase();
  enum class SaveOutcome { Saved, Cancelled, Failed };
  // Lets the user choose the file, asks before overwriting, saves. Cancelled
  // when the user cancels the dialog or refuses to overwrite. A failed save
  // leaves the current file name as it was.
  SaveOutcome UlozitClick();
  // The save after a change of names (and of the companions with it): a base
  // never saved asks for its file as "Uložit" does, and stays unsaved, with
  // the change, when the user cancels.
  SaveOutcome SaveChanged();

  // Whether the base has files yet; a base never saved has no companion
  // files: its document keeps its consultations and accepted implications
  // and writes them with it at its first save.
  bool HasFiles() const { return document_.HasFiles(); }
  // Counts the bases emptied, so a window working for one base can tell that
  // another was opened or started meanwhile.
  int BaseNumber() const { return baseNumber_; }

  // Whether the base holds objects that its files do not: only then is the
  // user asked to save it.
  bool Unsaved() const { return !Base().O().empty() && !document_.GridSaved(); }
  // Offers to save an unsaved base, then empties it. Returns false when a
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
  // Rates every object on the construct the naming dialog's Tag names, one
  // rating dialog after another, until the user stops the round.
  void RateEveryObject();
  // Re-reads both lists after names were added or changed.
  void RefreshLists();
  void ShowLists(bool objects, bool constructs);
  void EnableBaseMenus();
  void ShowError(const QString& text);
  void ShowError(const Status& status) { ShowError(QString::fromStdString(status.message())); }

  // The history of changes, for "Zpět" and "Znovu". A window about to change
  // the base takes StateForUndo first and hands it to RememberChange after,
  // which makes one step of it when anything changed. Companions that cannot
  // be read give no state (the change itself tells why); the history is then
  // emptied, as it could not put that change back. Changes with the same
  // non-empty key in a row (slider ticks on one rating) make one step:
  // ContinuesChange says the state need not be taken.
  std::optional<BaseState> StateForUndo();
  void RememberChange(const QString& label, std::optional<BaseState> before, const std::string& key = {});
  bool ContinuesChange(const std::string& key) const { return history_.Continues(key); }
  const UndoHistory& History() const { return history_; }

  // Controls other windows and tests reach.
  QListView* O = nullptr;
  QListView* K = nullptr;
  QLabel* StavovyObjects = nullptr;
  QLabel* StavovyConstructs = nullptr;
  // How many cells nobody rated; hidden when there are none.
  QLabel* StavovyUnrated = nullptr;
  QAction* NovaBaze = nullptr;
  QAction* Otevrit = nullptr;
  QAction* Ulozit = nullptr;
  // The recently opened or saved bases, newest first, between "Uložit" and
  // "Konec".
  QList<QAction*> Naposledy;
  QAction* Konec = nullptr;
  QMenu* Upravy = nullptr;
  QAction* PrejmenovatObjekt = nullptr;
  QAction* OdstranitObjekt = nullptr;
  QAction* PrejmenovatKonstrukt = nullptr;
  QAction* OdstranitKonstrukt = nullptr;
  QAction* Zpet = nullptr;
  QAction* Znovu = nullptr;
  QAction* Implikace = nullptr;
  QMenu* Podoba = nullptr;
  QAction* ShodaO = nullptr;
  QAction* ShodaK = nullptr;
  QAction* Statistika = nullptr;
  // Another grid file beside the open base.
  QAction* Porovnat = nullptr;
  // Whether a new object or construct too like another is told while rating.
  QAction* Upozornovat = nullptr;
  QAction* Konzultace = nullptr;
  QMenu* Doplnky = nullptr;
  QAction* DoplnOb = nullptr;
  QAction* DoplnKo = nullptr;
  QAction* Mrizka = nullptr;
  QAction* Napoveda = nullptr;
  QAction* OAplikaci = nullptr;
  QMenu* Jazyk = nullptr;  // the windows' language, for the next start

 signals:
  // The base was emptied, before another one is opened or started: windows
  // showing results of the old base close.
  void BaseClosed();
  // The lists were read again after a change of the base (a new, renamed or
  // removed name, a merge, a step taken back or done again): windows that
  // hold a position find their item again.
  void ListsChanged();
  // An object took a new name; emitted before the lists are read again, so a
  // window holding the object by its name can follow it.
  void ObjectRenamed(const std::string& from, const std::string& to);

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
  // Runs a handler whose dialogs follow one another, then gives the keys
  // back to the window it left open.
  void ModalFlow(void (THlavni::*flow)());
  void MrizkaClick();
  void StatistikaClick();
  void PorovnatClick();
  void NapovedaClick();
  void OAplikaciClick();
  void ImplikaceClick();
  // Act on the item selected in O or K; each change is saved at once.
  void PrejmenovatObjektClick();
  void OdstranitObjektClick();
  void PrejmenovatKonstruktClick();
  void OdstranitKonstruktClick();
  void ShowListMenu(QListView* view, const QPoint& at);
  // Puts back the state before the newest change (after the newest change
  // taken back), saving as described at RestoreBaseState.
  void TakeStep(bool back);
  void ShowHistory();
  void ForgetHistory();
  void ShodaOClick();
  void ShodaKClick();
  void KonzultaceClick();
  // The base has no files (closed, or not yet opened): nothing an automatic
  // save could rightly overwrite.
  void ForgetFiles();
  // "K E L O" without a file; else the file's name, marked while changed.
  void ShowCaption();
  // After the base was written: the caption and the recent bases follow.
  void Written();
  // Another tool's grid or a CSV as a new base without a file name.
  bool OpenForeignGrid(const QString& fileName);
  void RebuildRecentMenu();
  void OpenRecent(const QString& gridFile);

  Forms& forms_;
  BaseDocument document_;
  int baseNumber_ = 0;
  UndoHistory history_;
  QMenu* soubor_ = nullptr;
  QLabel* Image1 = nullptr;
  QLabel* Image3 = nullptr;
  NameListModel* objectModel_ = nullptr;
  NameListModel* constructModel_ = nullptr;
};

}  // namespace kelo::ui
