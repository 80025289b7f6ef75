/*
 * Opens the user's INI-format settings, scoped per user, with organisation and application both
 * named KELO.
 */
#include "Settings.h"

namespace kelo::ui {

std::unique_ptr<QSettings> OpenSettings() {
  return std::make_unique<QSettings>(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("KELO"),
                                     QStringLiteral("KELO"));
}

}  // namespace kelo::ui
