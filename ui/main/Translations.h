#pragma once

#include <QString>
#include <QStringList>

#include "foundation/MessageLanguage.h"

namespace kelo::ui {

// Where "kelo_en.qm" is looked for: "translations" beside the program (a
// build) and "../share/kelo/translations" beside its folder (installed).
QStringList TranslationFolders();

// Makes `language` the language of the windows, of Qt's own dialogs and
// buttons, of numbers (QLocale's default) and of the core's messages, for the
// life of the application or until the next call. English needs "kelo_en.qm"
// from `folders`; without it the program stays in Czech, says so on the
// standard error output and returns false. Czech takes its forms of counts
// from "kelo_cs.qm" there.
bool InstallLanguage(Language language, const QStringList& folders);

}  // namespace kelo::ui
