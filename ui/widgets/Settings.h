#pragma once

#include <QSettings>

#include <memory>

namespace kelo::ui {

// The user's settings of the program ("KELO/KELO.ini" in the user's folder).
std::unique_ptr<QSettings> OpenSettings();

}  // namespace kelo::ui
