#pragma once

#include <QDialog>

#include <cstddef>
#include <filesystem>
#include <string>
#include <vector>

#include "analysis/Implications.h"

class QButtonGroup;
class QLabel;
class QListView;
class QPushButton;
class QRadioButton;
class QWidget;

namespace kelo::ui {

struct Forms;
class NameListModel;

// The implications dialog: proposes the implications between constructs that
// no object contradicts and asks the user about each: "ano" (a counter-example
// exists: name it and rate it), "ne" (not known), "platí" (it holds: stored in
// the implications file and no longer proposed).
class TImpl final : public QDialog {
  Q_OBJECT

 public:
  TImpl(Forms& forms, QWidget* parent);
  TImpl(const TImpl&) = delete;
  TImpl& operator=(const TImpl&) = delete;

  // Computes the proposals (off the window's thread, with progress and
  // cancel on a large base) and shows the dialog modally. Nothing is shown
  // when the implications file cannot be read or the user cancels.
  void ShowModal();

  // The proposals list holds at most this many rows, the first ones found; a
  // last row says how many were left out.
  static constexpr std::size_t kMaxRows = 5000;
  std::size_t MaxRows = kMaxRows;

  // The accepted implications and the proposals shown, in their lists' order,
  // and how many proposals were left out.
  const std::vector<std::string>& Accepted() const { return accepted_; }
  const std::vector<ImplicationProposal>& Proposals() const { return proposals_; }
  std::size_t LeftOut() const { return leftOut_; }

  QLabel* Panel1 = nullptr;
  QListView* Uznane = nullptr;
  QListView* Si = nullptr;
  QWidget* Panel2 = nullptr;
  QLabel* vysledek = nullptr;
  QLabel* vl1 = nullptr;
  QLabel* vysl = nullptr;
  QLabel* vl2 = nullptr;
  QButtonGroup* AnoNe = nullptr;
  QRadioButton* Ano = nullptr;
  QRadioButton* Ne = nullptr;
  QRadioButton* Plati = nullptr;
  QPushButton* OKBtn = nullptr;
  QLabel* Stavovy0 = nullptr;
  QLabel* Stavovy1 = nullptr;
  // In place of the proposals when there is none.
  QLabel* Nic = nullptr;

 private:
  bool FormActivate();
  void SiClick(int row);
  void AnoNeClick(int item);
  void OKBtnClick();
  void UznaneClick(int row);
  void ClearAnswer();
  void ShowCounts();
  void EmptyProposals();
  void SaveAccepted(const QString& label);

  Forms& forms_;
  std::vector<std::string> accepted_;
  std::vector<ImplicationProposal> proposals_;
  std::size_t leftOut_ = 0;
  NameListModel* acceptedModel_ = nullptr;
  NameListModel* proposalModel_ = nullptr;
};

}  // namespace kelo::ui
