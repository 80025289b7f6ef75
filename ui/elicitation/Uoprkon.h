#pragma once

#include <QDialog>

#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "elicitation/ConstructView.h"

class QLabel;
class QListView;
class QPushButton;
class QStringListModel;

namespace kelo::ui {

struct Forms;

// The construct view: one construct as a scale, its name at the top, its
// opposite at the bottom and every object in between, ordered by its rating
// from the construct's own pole down. A click on a pole renames the construct
// through the naming dialog; a click on a row rates that object.
class TOprKon final : public QDialog {
  Q_OBJECT

 public:
  TOprKon(Forms& forms, QWidget* parent);
  TOprKon(const TOprKon&) = delete;
  TOprKon& operator=(const TOprKon&) = delete;

  // The construct shown; set by the caller, updated after a rename.
  int Tag = 0;

  // Shows the view, blocking the main window only, so that the rating dialog
  // it opens stays usable beside it.
  void ShowModal();

  // The object position kept with a row, or -1 for no row.
  int RowObject(int row) const;

  QLabel* Panel1 = nullptr;
  QListView* O = nullptr;
  QLabel* Panel2 = nullptr;
  QPushButton* OK = nullptr;

 protected:
  void done(int result) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // Rebuilds the panels and rows from the base; on an activation only when
  // the base or the construct shown changed since the last build.
  void FormCreate();
  void FormActivate();
  void Panel1Click();
  void OClick(int row);

  Forms& forms_;
  QStringListModel* rowsModel_ = nullptr;
  std::vector<RatedObject> rows_;
  // The base stamp and construct the rows were built from.
  std::optional<std::pair<std::uint64_t, int>> builtFrom_;
};

}  // namespace kelo::ui
