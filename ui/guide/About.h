#pragma once

#include <QDialog>

class QLabel;
class QPushButton;

namespace kelo::ui {

// The about box: the program's name and version.
class TAboutBox final : public QDialog {
  Q_OBJECT

 public:
  explicit TAboutBox(QWidget* parent);
  TAboutBox(const TAboutBox&) = delete;
  TAboutBox& operator=(const TAboutBox&) = delete;

  // Shows the box, blocking the main window only.
  void ShowModal();

  QLabel* ProgramIcon = nullptr;
  QLabel* ProductName = nullptr;
  QLabel* Version = nullptr;
  QLabel* Label1 = nullptr;
  QLabel* Comments = nullptr;
  QLabel* Label2 = nullptr;
  QLabel* Label3 = nullptr;
  QPushButton* OKButton = nullptr;
};

}  // namespace kelo::ui
