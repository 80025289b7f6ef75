#pragma once

#include <QDialog>

#include <array>

#include "elicitation/StartEntries.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace kelo::ui {

struct Forms;

// The start of a new knowledge base: five objects, three constructs named
// from triads of them, and the rating of every object.
class TZahaj final : public QDialog {
  Q_OBJECT

 public:
  TZahaj(Forms& forms, QWidget* parent);
  TZahaj(const TZahaj&) = delete;
  TZahaj& operator=(const TZahaj&) = delete;

  // Edit1 to Edit5, top to bottom.
  std::array<QLineEdit*, 5> Edits{};
  // Beside each field: why its name was refused, hidden while it was not.
  std::array<QLabel*, 5> Duvody{};
  QPushButton* OKBtn = nullptr;
  QPushButton* CancelBtn = nullptr;

 protected:
  void showEvent(QShowEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 public:
  // Storno or Esc: the base is left empty, as it was when the dialog opened,
  // even after an OK that took some of the names.
  void reject() override;

 private:
  void Hotovo();
  // A refused field shows a red frame until the user edits it.
  // Marks the field refused, with the reason beside it and as its tooltip;
  // an empty reason takes the mark away.
  void MarkRefused(int field, const QString& reason);
  // Why each field is refused, in reading order: of two equal names the
  // lower field repeats the upper one.
  std::array<QString, 5> RefusalReasons(const std::array<StartEntryResult, kStartEntryCount>& results) const;
  void RunStartSequence();

  Forms& forms_;
};

}  // namespace kelo::ui
