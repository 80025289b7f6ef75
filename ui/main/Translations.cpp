#include "Translations.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include <cstdio>

namespace kelo::ui {
namespace {

// Marks the translators installed here, so that a later choice replaces them.
constexpr char kInstalled[] = "kelo-language";

// Owned by the application, so a translator lives as long as the texts it gives.
bool Install(const QString& name, const QString& prefix, const QStringList& folders) {
  auto* translator = new QTranslator(QCoreApplication::instance());
  translator->setObjectName(QLatin1String(kInstalled));
  for (const QString& folder : folders) {
    if (translator->load(QLocale(), name, prefix, folder) && QCoreApplication::installTranslator(translator))
      return true;
  }
  delete translator;
  return false;
}

}  // namespace

QStringList TranslationFolders() {
  const QDir program(QCoreApplication::applicationDirPath());
  return {program.filePath(QStringLiteral("translations")),
          QDir::cleanPath(program.filePath(QStringLiteral("../share/kelo/translations")))};
}

bool InstallLanguage(Language language, const QStringList& folders) {
  for (QTranslator* earlier :
       QCoreApplication::instance()->findChildren<QTranslator*>(QLatin1String(kInstalled), Qt::FindDirectChildrenOnly)) {
    QCoreApplication::removeTranslator(earlier);
    delete earlier;
  }
  const QStringList qtFolder{QLibraryInfo::path(QLibraryInfo::TranslationsPath)};
  if (language == Language::English) {
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    if (Install(QStringLiteral("kelo"), QStringLiteral("_"), folders)) {
      SetMessageLanguage(Language::English);
      return true;
    }
    std::fprintf(stderr, "KELO: kelo_en.qm not found, the windows stay in Czech\n");
  }
  // The standard dialogs and buttons ("Ano", "Ne", "Storno") in Czech too.
  QLocale::setDefault(QLocale(QLocale::Czech, QLocale::CzechRepublic));
  Install(QStringLiteral("qtbase"), QStringLiteral("_"), qtFolder);
  // The Czech forms of counts: the sources give only one.
  Install(QStringLiteral("kelo"), QStringLiteral("_"), folders);
  SetMessageLanguage(Language::Czech);
  return language == Language::Czech;
}

}  // namespace kelo::ui
