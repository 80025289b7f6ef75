#pragma once

#include <QGuiApplication>

#include <memory>

namespace kelo::ui {

// Starts the Qt Gui application that painting needs when none runs yet, as in
// kelo-cli: offscreen unless a platform is named, and with Qt's own debug and
// warning output (such as the missing XDG_RUNTIME_DIR) kept off the terminal,
// which belongs to the command's output and messages. The messages' language
// is bound again after Qt's start, and numbers (QLocale's default) and the
// pictures' texts follow it. Returns null when an application already runs.
std::unique_ptr<QGuiApplication> StartHeadlessGui();

}  // namespace kelo::ui
