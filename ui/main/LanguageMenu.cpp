/*
 * Builds the language menu with one checkable item per language, grouped in an action group so
 * only one item shows as checked. Choosing an item only stores the choice and passes a translated
 * notice to the caller's callback.
 */
#include "LanguageMenu.h"

#include <QActionGroup>
#include <QCoreApplication>
#include <QMenu>
#include <QMenuBar>

#include <utility>

#include "LanguageChoice.h"

namespace kelo::ui {

QMenu* AddLanguageMenu(QMenuBar& bar, QAction* before, Language current, std::function<void(const QString&)> tell) {
  auto* menu = new QMenu(QStringLiteral("&Jazyk / Language"), &bar);
  menu->setObjectName(QStringLiteral("Jazyk"));
  bar.insertMenu(before, menu);
  auto* group = new QActionGroup(menu);
  // Each language by its own name: the reader may know only that one.
  const std::pair<Language, QString> languages[] = {{Language::Czech, QStringLiteral("&Čeština")},
                                                    {Language::English, QStringLiteral("&English")}};
  for (const auto& [language, name] : languages) {
    QAction* item = menu->addAction(name);
    item->setObjectName(QStringLiteral("Jazyk_") + LanguageChoice::Code(language));
    item->setCheckable(true);
    item->setChecked(language == current);
    group->addAction(item);
    // With the menu as context, the connection ends when the menu is destroyed. Each item captures
    // its own language by value.
    QObject::connect(item, &QAction::triggered, menu, [language, tell] {
      LanguageChoice::Keep(language);
      tell(QCoreApplication::translate("kelo::ui::LanguageMenu",
                                       "Jazyk oken se změní při příštím spuštění programu KELO."));
    });
  }
  return menu;
}

}  // namespace kelo::ui
