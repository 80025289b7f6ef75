#pragma once

#include <functional>

#include "foundation/MessageLanguage.h"

class QAction;
class QMenu;
class QMenuBar;
class QString;

namespace kelo::ui {

// "&Jazyk / Language" (named in both languages, so either reader finds it),
// put into `bar` before `before`: "&Čeština" and "&English", the language in
// use checked. A choice is kept in the settings for the next start and
// `tell` is given the message saying so; the windows keep their language.
QMenu* AddLanguageMenu(QMenuBar& bar, QAction* before, Language current, std::function<void(const QString&)> tell);

}  // namespace kelo::ui
