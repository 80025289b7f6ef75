#pragma once

#include "ui/widgets/UserDialogs.h"

namespace kelo::ui {

// Message boxes would block a benchmark's run; none is expected there.
class SilentDialogs final : public UserDialogs {
 public:
  bool Confirm(QWidget*, const QString&) override { return false; }
  void Notice(QWidget*, const QString&) override {}
  void Error(QWidget*, const QString&) override {}
  std::optional<QString> OpenFile(QWidget*, const FileDialogRequest&) override { return std::nullopt; }
  std::optional<QString> SaveFile(QWidget*, const FileDialogRequest&) override { return std::nullopt; }
};

}  // namespace kelo::ui
