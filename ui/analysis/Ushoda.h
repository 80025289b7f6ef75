#pragma once

#include <QDialog>

#include <cstddef>
#include <optional>
#include <vector>

#include "analysis/Similarity.h"

class QButtonGroup;
class QLabel;
class QListView;
class QPushButton;
class QRadioButton;
class QStackedLayout;
class QWidget;

namespace kelo::ui {

struct Forms;
class NameListModel;

// The similar-pairs dialog: lists the pairs of objects (Tag 1) or of
// constructs (Tag 2) that are too alike, most similar last (the least
// similar left out when there are more than MaxRows), and for a chosen
// pair asks for what tells them apart: a new construct for two objects, a new
// object for two constructs, or else the offer to merge the two constructs.
class TShody final : public QDialog {
  Q_OBJECT

 public:
  TShody(Forms& forms, QWidget* parent);
  TShody(const TShody&) = delete;
  TShody& operator=(const TShody&) = delete;

  // 1 pairs of objects, 2 pairs of constructs; set before ShowModal.
  int Tag = 1;

  // Computes the pairs (off the window's thread, with progress and cancel on
  // a large base) and shows the dialog modally; nothing when cancelled.
  void ShowModal();
  // Shows the question for one pair found outside the list, as if it had
  // been chosen there, modally; "ne" about two objects just closes it.
  void AskAbout(PairKind kind, SimilarPair pair);
  // Whether a showing is still blocking, also on its way out after a close.
  bool Blocking() const { return blocking_; }

  // The list holds at most this many pairs, the most similar ones; a last
  // row says how many were left out.
  static constexpr std::size_t kMaxRows = 5000;
  std::size_t MaxRows = kMaxRows;

  // The pairs the list shows, row by row, and how many it left out.
  const std::vector<SimilarPair>& Pairs() const { return pairs_; }
  std::size_t LeftOut() const { return leftOut_; }

  QListView* Si = nullptr;
  QWidget* PanelO = nullptr;
  QLabel* vysledek = nullptr;
  QLabel* o1 = nullptr;
  QLabel* v = nullptr;
  QLabel* o2 = nullptr;
  QLabel* vysl = nullptr;
  QWidget* PanelK = nullptr;
  QLabel* k1 = nullptr;
  QLabel* k2 = nullptr;
  QLabel* k3 = nullptr;
  QLabel* k4 = nullptr;
  QWidget* AnoNeBox = nullptr;
  QButtonGroup* AnoNe = nullptr;
  QRadioButton* Ano = nullptr;
  QRadioButton* Ne = nullptr;
  QPushButton* OK = nullptr;
  QLabel* Stavovy = nullptr;
  // In place of the list when no pair is similar enough.
  QLabel* Nic = nullptr;

 signals:
  // A modal showing has returned.
  void ModalEnded();

 protected:
  void done(int result) override;

 private:
  // Computes the pairs, or takes the one `given`, and shows them.
  bool FormActivate(std::optional<SimilarPair> given = std::nullopt);
  void RunModal();
  void SiClick(int position);
  void AnoNeClick(int item);
  void FormClose();
  void Select(QRadioButton* button);
  int ChosenRow() const;

  Forms& forms_;
  std::vector<SimilarPair> pairs_;
  std::size_t leftOut_ = 0;
  NameListModel* model_ = nullptr;
  QStackedLayout* question_ = nullptr;
  QWidget* objectQuestion_ = nullptr;
  bool hints_ = true;
  bool blocking_ = false;
  // The pair was found while rating, not chosen from the list.
  bool asked_ = false;
};

}  // namespace kelo::ui
