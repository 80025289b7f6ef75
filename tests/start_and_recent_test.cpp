/*
 * Tests how the main window opens a grid file named on the command line, keeps a list of recently
 * opened bases in the "Soubor" menu, and sets up its shortcuts and access keys. Each test gets a
 * fresh scratch settings folder and a scratch copy of the sample base, also copied into the
 * subfolder "jinde", giving two paths to the same content. Helpers read the recent items back as
 * the menu shows them, pick one by path, and open through the menu while declining to save.
 * Several tests destroy and rebuild the windows, so the new ones start from what the settings
 * hold.
 */
#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QKeySequence>
#include <QLabel>
#include <QListView>
#include <QMenu>
#include <QMenuBar>
#include <QSet>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

#include "WhenInPlace.h"
#include "WindowFixture.h"

namespace kelo::ui {

// A grid file given on the command line, the recently opened bases under
// "Soubor", and the keys of the menus. The user's settings live in a scratch
// folder of each test.
class StartAndRecentTest : public QObject, private WindowFixture {
  Q_OBJECT

  std::unique_ptr<QTemporaryDir> settings_;

  // The ini file QSettings keeps under the scratch folder once init has set the path; tests read
  // recent/bases from it directly.
  QString SettingsFile() const { return settings_->filePath(QStringLiteral("KELO/KELO.ini")); }

  // The texts of the recent items, as the menu shows them.
  QStringList RecentItems() const {
    QStringList texts;
    // Naposledy holds the recent items and separators in menu order; the separators are left out.
    for (QAction* item : hlavni_->Naposledy)
      if (!item->isSeparator()) texts << item->text();
    return texts;
  }

  // For example Item(2, "/t/a.tab") gives "&2 /t/a.tab" on Unix, where the ampersand makes the
  // number the item's access key.
  static QString Item(int number, const QString& file) {
    return QStringLiteral("&%1 %2").arg(number).arg(QDir::toNativeSeparators(file));
  }

  void ChooseRecent(const QString& file) {
    for (QAction* item : hlavni_->Naposledy) {
      // Matches on " " plus the native path at the end of the text, and triggers the first item
      // that matches.
      if (item->text().endsWith(u' ' + QDir::toNativeSeparators(file))) {
        item->trigger();
        return;
      }
    }
    QFAIL(qPrintable("not among the recent bases: " + file));
  }

  // Copies the sound sample under a new name, both of its files.
  void CopyBase(const QString& name) {
    // KELO_TEST_DATA is a string literal joined to the file name at compile time; Path places the
    // copy in the scratch folder.
    QVERIFY(QFile::copy(QStringLiteral(KELO_TEST_DATA "/zvirata.tab"), Path(name + ".tab")));
    QVERIFY(QFile::copy(QStringLiteral(KELO_TEST_DATA "/zvirata.O"), Path(name + ".O")));
  }

  // Opens through "Otevřít", declining to save the base open before.
  void Open(const QString& gridFile) {
    // Queues a "no" to the save question only when there is something unsaved, so the open goes
    // ahead without saving.
    if (hlavni_->Unsaved()) dialogs_->confirmAnswers << false;
    QCOMPARE(OpenThroughMenu(gridFile), QStringList());
  }

 private slots:
  void init() {
    // New settings per test keep each recent list from starting with entries from an earlier test.
    settings_ = std::make_unique<QTemporaryDir>();
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, settings_->path());
    CreateWindows(QStringLiteral(KELO_TEST_DATA), {"zvirata.tab", "zvirata.O", "vadna.tab", "vadna.O"});
    QVERIFY(QDir().mkpath(Path("jinde")));
    QVERIFY(QFile::copy(Path("zvirata.tab"), Path("jinde/zvirata.tab")));
    QVERIFY(QFile::copy(Path("zvirata.O"), Path("jinde/zvirata.O")));
  }
  void cleanup() {
    DestroyWindows();
    settings_.reset();
  }

  // --- The file on the command line ---------------------------------------

  void argumentOpensTheBaseAsOpenWould_data() {
    QTest::addColumn<QString>("argument");
    // "@" marks a path to be made absolute at run time, since a data row cannot know the scratch
    // folder.
    QTest::newRow("absolute") << QStringLiteral("@/jinde/zvirata.tab");
    QTest::newRow("relative to the start folder") << QStringLiteral("jinde/zvirata.tab");
  }
  void argumentOpensTheBaseAsOpenWould() {
    QFETCH(QString, argument);
    // The relative row resolves against the current folder, which starts as the scratch folder.
    if (argument.startsWith(u'@')) argument = dir_->path() + argument.mid(1);
    hlavni_->OpenStartArgument({QStringLiteral("kelo"), argument});
    const QString file = Path("jinde/zvirata.tab");
    QCOMPARE(dialogs_->errors, QStringList());
    QCOMPARE(hlavni_->CurrentFileName(), file);
    // Opening makes the base's own folder the current one.
    QCOMPARE(QDir::currentPath(), QFileInfo(file).absolutePath());
    QCOMPARE(ListNames(hlavni_->O), (QStringList{"kočka", "kůň", "pes", "slepice", "žába"}));
    QCOMPARE(ListNames(hlavni_->K), (QStringList{"domácí", "chlupaté", "létá"}));
    QVERIFY(hlavni_->O->isVisible());
    QVERIFY(hlavni_->Ulozit->isEnabled());
    QVERIFY(hlavni_->Mrizka->isEnabled());
    QCOMPARE(hlavni_->StavovyObjects->text(), QStringLiteral("Počet objektů: 5"));
    QCOMPARE(RecentItems(), QStringList{Item(1, file)});
    // The argument opens directly, with no file dialog.
    QVERIFY(dialogs_->openRequests.isEmpty());
  }

  void badArgumentShowsTheOpensErrorAndAnEmptyWindow_data() {
    QTest::addColumn<QString>("name");
    // The error for the argument, when it is not what "Otevřít" shows: a
    // grid file missing or unreadable is named in Czech.
    QTest::addColumn<QString>("shown");
    // An empty "shown" means the argument's error must equal what "Otevřít" shows; %1 takes the
    // file's native path.
    QTest::newRow("bad line") << QStringLiteral("vadna.tab") << QString();
    QTest::newRow("missing file") << QStringLiteral("neni.tab") << QStringLiteral("Soubor %1 neexistuje.");
    QTest::newRow("unreadable file") << QStringLiteral("zamcena.tab") << QStringLiteral("Soubor %1 nelze číst.");
  }
  void badArgumentShowsTheOpensErrorAndAnEmptyWindow() {
    QFETCH(QString, name);
    QFETCH(QString, shown);
    if (name == QStringLiteral("zamcena.tab")) {
      QFile locked(Path(name));
      QVERIFY(locked.open(QIODevice::WriteOnly));
      locked.close();
      // Leaving only the owner's write permission makes the file unreadable; some accounts read it
      // anyway, and then the row is skipped.
      QVERIFY(locked.setPermissions(QFileDevice::WriteOwner));
      if (QFileInfo(Path(name)).isReadable()) QSKIP("the tester reads every file");
    }
    // What "Otevřít" shows for the same file, from a second set of windows.
    const QStringList throughMenu = OpenThroughMenu(name);
    QCOMPARE(throughMenu.size(), 1);
    // Rebuilds the windows so the argument meets a fresh window, not one that has already tried
    // this file.
    hlavni_.reset();
    forms_ = std::make_unique<Forms>();
    hlavni_ = CreateForms(*forms_, *dialogs_);
    hlavni_->show();
    dialogs_->errors.clear();
    // Moving to the root first means the later check sees the folder OpenStartArgument leaves: the
    // scratch folder, even though opening failed.
    QDir::setCurrent(QDir::rootPath());

    hlavni_->OpenStartArgument({QStringLiteral("kelo"), Path(name)});
    QCOMPARE(dialogs_->errors,
             shown.isEmpty() ? throughMenu : QStringList{shown.arg(QDir::toNativeSeparators(Path(name)))});
    QVERIFY(hlavni_->Base().empty());
    QVERIFY(!hlavni_->O->isVisible());
    QVERIFY(!hlavni_->K->isVisible());
    QVERIFY(!hlavni_->Ulozit->isEnabled());
    QCOMPARE(hlavni_->CurrentFileName(), QString());
    QCOMPARE(hlavni_->StavovyObjects->text(), QString());
    QCOMPARE(QDir::currentPath(), dir_->path());
    // A failed open adds nothing to the recent list.
    QCOMPARE(RecentItems(), QStringList());
  }

  // The message about a missing file given at the start stands over the
  // main window once that is in its place, as the program starts.
  void missingFileMessageStandsOverTheWindow() {
    hlavni_.reset();
    forms_ = std::make_unique<Forms>();
    hlavni_ = CreateForms(*forms_, *dialogs_);
    const QStringList arguments{QStringLiteral("kelo"), Path(QStringLiteral("neni.tab"))};
    // Maximized first; WhenInPlace opens the argument only once the window has settled, and QTRY
    // waits until the error is recorded.
    hlavni_->showMaximized();
    WhenInPlace(hlavni_.get(), [&] { hlavni_->OpenStartArgument(arguments); });
    QTRY_COMPARE(dialogs_->errors.size(), 1);
    QVERIFY(dialogs_->errors[0].contains(QStringLiteral("neexistuje")));
    QVERIFY(!dialogs_->errorWindows[0].isNull());
    QVERIFY(QTest::qWaitForWindowExposed(hlavni_.get()));
    // The recorded error window's rectangle must equal the main window's frame.
    QCOMPARE(dialogs_->errorWindows[0], hlavni_->frameGeometry());
  }

  void withoutArgumentNothingOpens() {
    // Only the program name, so there is no file to open.
    hlavni_->OpenStartArgument({QStringLiteral("kelo")});
    QVERIFY(dialogs_->errors.isEmpty());
    QVERIFY(hlavni_->Base().empty());
    QVERIFY(!hlavni_->O->isVisible());
    QCOMPARE(QDir::currentPath(), dir_->path());
  }

  // --- Recently opened bases ----------------------------------------------

  void newestFirstFiveAtMostAboveKonec() {
    // Seven bases overflow the five places: after b1 to b7 the list is b7, b6, b5, b4, b3. Opening
    // b4 again moves it to the top without a duplicate, and b3 stays fifth.
    const QStringList names{"b1", "b2", "b3", "b4", "b5", "b6", "b7"};
    for (const QString& name : names) CopyBase(name);
    for (const QString& name : names) Open(name + ".tab");
    // Opening one again moves it to the top, once.
    Open("b4.tab");
    const QStringList expected{Item(1, Path("b4.tab")), Item(2, Path("b7.tab")), Item(3, Path("b6.tab")),
                               Item(4, Path("b5.tab")), Item(5, Path("b3.tab"))};
    QCOMPARE(RecentItems(), expected);

    // In the menu: after "Uložit", a separator on each side, then "Konec".
    const auto* soubor = hlavni_->findChild<QMenu*>(QStringLiteral("Soubor1"));
    QVERIFY(soubor);
    const QList<QAction*> menu = soubor->actions();
    const auto konec = menu.indexOf(hlavni_->Konec);
    QVERIFY(konec >= 7);
    QVERIFY(menu[konec - 1]->isSeparator());
    QVERIFY(menu[konec - 7]->isSeparator());
    QCOMPARE(menu[konec - 8], hlavni_->Ulozit);
    QStringList shown;
    for (auto i = konec - 6; i < konec - 1; ++i) shown << menu[i]->text();
    QCOMPARE(shown, expected);

    // Kept in the settings, so a later start lists the same.
    hlavni_.reset();
    forms_ = std::make_unique<Forms>();
    hlavni_ = CreateForms(*forms_, *dialogs_);
    QCOMPARE(RecentItems(), expected);
  }

  void savedBaseComesFirst() {
    Open("zvirata.tab");
    // Save answers with a new path, which then goes to the top of the list, above the file it was
    // opened from.
    dialogs_->saveAnswers << Path("jinde/ulozena.tab");
    QCOMPARE(hlavni_->UlozitClick(), THlavni::SaveOutcome::Saved);
    QCOMPARE(RecentItems(), (QStringList{Item(1, Path("jinde/ulozena.tab")), Item(2, Path("zvirata.tab"))}));
  }

  void choosingARecentBaseOpensIt() {
    Open("jinde/zvirata.tab");
    Open("zvirata.tab");
    // Moving to the root shows that choosing a recent base sets the current folder to the base's
    // folder.
    QDir::setCurrent(QDir::rootPath());
    ChooseRecent(Path("jinde/zvirata.tab"));
    QVERIFY2(dialogs_->questions.isEmpty(), "nothing unsaved, nothing asked");
    QCOMPARE(hlavni_->CurrentFileName(), Path("jinde/zvirata.tab"));
    QCOMPARE(QDir::currentPath(), Path("jinde"));
    QCOMPARE(hlavni_->Base().O().size(), 5);
    QCOMPARE(RecentItems(), (QStringList{Item(1, Path("jinde/zvirata.tab")), Item(2, Path("zvirata.tab"))}));
    QVERIFY(dialogs_->notices.isEmpty());
  }

  void vanishedBaseIsRemovedWithANotice() {
    Open("jinde/zvirata.tab");
    Open("zvirata.tab");
    // Removing the file after it was listed makes choosing it hit a missing file.
    QVERIFY(QFile::remove(Path("jinde/zvirata.tab")));
    ChooseRecent(Path("jinde/zvirata.tab"));
    QCOMPARE(dialogs_->notices.size(), 1);
    QVERIFY2(dialogs_->notices[0].contains(QDir::toNativeSeparators(Path("jinde/zvirata.tab"))),
             qPrintable(dialogs_->notices[0]));
    QCOMPARE(RecentItems(), QStringList{Item(1, Path("zvirata.tab"))});
    // The open base is untouched: nothing was closed, nothing asked.
    QCOMPARE(hlavni_->CurrentFileName(), Path("zvirata.tab"));
    QCOMPARE(hlavni_->Base().O().size(), 5);
    QVERIFY(dialogs_->errors.isEmpty());
    QSettings settings(SettingsFile(), QSettings::IniFormat);
    // The removal is also written back to the settings file, not just the menu.
    QCOMPARE(settings.value("recent/bases").toStringList(), QStringList{Path("zvirata.tab")});
  }

  void brokenOrUnwritableSettingsAreNoError_data() {
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<bool>("folderInstead");
    // The explicit length 31 keeps the embedded zero byte, which would otherwise end the literal.
    QTest::newRow("garbage") << QByteArray("\x00\xff[recent\nbases=\"unterminated\n\x01", 31) << false;
    QTest::newRow("wrong type") << QByteArray("[recent]\nbases=@Variant(\\0\\0\\0\\x7f)\n") << false;
    QTest::newRow("folder in the file's place") << QByteArray() << true;
  }
  void brokenOrUnwritableSettingsAreNoError() {
    QFETCH(QByteArray, content);
    QFETCH(bool, folderInstead);
    // The parent folder is created first, so either a folder or the broken file can take the
    // settings file's place.
    QVERIFY(QDir().mkpath(QFileInfo(SettingsFile()).absolutePath()));
    if (folderInstead) {
      QVERIFY(QDir().mkpath(SettingsFile()));
    } else {
      QFile file(SettingsFile());
      QVERIFY(file.open(QIODevice::WriteOnly));
      file.write(content);
    }
    hlavni_.reset();
    forms_ = std::make_unique<Forms>();
    // Rebuilt windows read the prepared settings; they must start with an empty list and open a
    // base with no error or notice.
    hlavni_ = CreateForms(*forms_, *dialogs_);
    hlavni_->show();
    QCOMPARE(RecentItems(), QStringList());
    Open("zvirata.tab");
    QCOMPARE(hlavni_->Base().O().size(), 5);
    QVERIFY(dialogs_->errors.isEmpty());
    QVERIFY(dialogs_->notices.isEmpty());
  }

  // --- Keys -----------------------------------------------------------------

  void usualKeysAreShownInTheMenus_data() {
    QTest::addColumn<QString>("action");
    QTest::addColumn<QKeySequence>("keys");
    QTest::newRow("Nový") << QStringLiteral("NovaBaze") << QKeySequence(Qt::CTRL | Qt::Key_N);
    QTest::newRow("Otevřít") << QStringLiteral("Otevrit") << QKeySequence(Qt::CTRL | Qt::Key_O);
    QTest::newRow("Uložit") << QStringLiteral("Ulozit") << QKeySequence(Qt::CTRL | Qt::Key_S);
    QTest::newRow("Konec") << QStringLiteral("Konec") << QKeySequence(Qt::CTRL | Qt::Key_Q);
    QTest::newRow("Nápověda") << QStringLiteral("Napoveda") << QKeySequence(Qt::Key_F1);
  }
  void usualKeysAreShownInTheMenus() {
    QFETCH(QString, action);
    QFETCH(QKeySequence, keys);
    // Maps the names in the data rows to the actions, since rows carry names, not pointers.
    const QHash<QString, QAction*> actions{{"NovaBaze", hlavni_->NovaBaze}, {"Otevrit", hlavni_->Otevrit},
                                           {"Ulozit", hlavni_->Ulozit}, {"Konec", hlavni_->Konec},
                                           {"Napoveda", hlavni_->Napoveda}};
    QCOMPARE(actions[action]->shortcut(), keys);
  }

  void ctrlOAsksForTheFileAsOpenDoes() {
    // The window must be active for the shortcut to reach it; openAnswers then supplies the path
    // the open dialog returns.
    QVERIFY(QTest::qWaitForWindowActive(hlavni_.get()));
    dialogs_->openAnswers << Path("zvirata.tab");
    QTest::keySequence(hlavni_.get(), QKeySequence(Qt::CTRL | Qt::Key_O));
    QCOMPARE(dialogs_->openRequests.size(), 1);
    QCOMPARE(hlavni_->Base().O().size(), 5);
  }

  // Every item of a menu has its own access key, the recent ones included.
  void accessKeysDoNotCollide() {
    Open("jinde/zvirata.tab");
    Open("zvirata.tab");
    // Konec, ShodaO and ShodaK carry chosen access keys, so the three texts are pinned here.
    QCOMPARE(hlavni_->Konec->text(), QStringLiteral("&Konec"));
    QCOMPARE(hlavni_->ShodaO->text(), QStringLiteral("&objektů"));
    QCOMPARE(hlavni_->ShodaK->text(), QStringLiteral("&konstruktů"));
    // The menu bar is checked together with every menu below it, each on its own.
    QList<QWidget*> menus{hlavni_->menuBar()};
    for (QMenu* menu : hlavni_->menuBar()->findChildren<QMenu*>()) menus << menu;
    for (QWidget* menu : menus) {
      QSet<QChar> keys;
      for (QAction* item : menu->actions()) {
        if (item->isSeparator()) continue;
        // "&&" stands for a literal ampersand, so it is removed before looking for the single "&"
        // that marks the key.
        const QString text = QString(item->text()).remove(QStringLiteral("&&"));
        const auto at = text.indexOf(u'&');
        if (at < 0 || at + 1 >= text.size()) continue;  // "Nápověda" keeps its F1 only
        // Lower-cased, so "K" and "k" count as the same key.
        const QChar key = text[at + 1].toLower();
        QVERIFY2(!keys.contains(key), qPrintable(menu->objectName() + ": " + item->text()));
        keys.insert(key);
      }
    }
  }
};

}  // namespace kelo::ui

QTEST_MAIN(kelo::ui::StartAndRecentTest)
#include "start_and_recent_test.moc"
