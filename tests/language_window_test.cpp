/*
 * Checks how the program picks its window language and that, with English installed, no window,
 * dialog or message it shows contains Czech. The language-choice tests feed system language lists,
 * command-line arguments and a kept choice to LanguageChoice and compare the result. The window
 * tests open the pets base through WindowFixture and drive menu actions and forms, reading each
 * modal dialog through ReadingModals while the blocking call runs; TextsOf collects the words of a
 * widget tree. A text counts as Czech if it has an accented Czech letter or a word found only in
 * the translation file's sources. Slots run in order, so czechTextsStayAsToday must run before
 * InEnglish installs English.
 */
#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QProgressDialog>
#include <QRegularExpression>
#include <QSet>
#include <QStatusBar>
#include <QTabBar>
#include <QTest>
#include <QTimer>
#include <QXmlStreamReader>

#include <functional>
#include <optional>

#include "LanguageChoice.h"
#include "ModalScript.h"
#include "Nkon.h"
#include "ScriptedDialogs.h"
#include "Ukonzul.h"
#include "Udoporu.h"
#include "Unapoveda.h"
#include "Uoprkon.h"
#include "Uvysvetli.h"
#include "WindowFixture.h"
#include "drawing/GridPicture.h"
#include "ZadejTab.h"
#include "Translations.h"
#include "foundation/MessageLanguage.h"

// Registers both types with the meta-type system so data rows and QFETCH can carry them.
Q_DECLARE_METATYPE(kelo::Language)
Q_DECLARE_METATYPE(std::optional<kelo::Language>)

namespace kelo::ui {
namespace {

// Any one of these characters in a text marks it Czech; both cases are listed because the check
// compares characters exactly.
const QString kCzechLetters = QStringLiteral("áčďéěíňóřšťúůýžÁČĎÉĚÍŇÓŘŠŤÚŮÝŽ");

// Splits text into lowercased runs of letters, so digits, punctuation and an access key's & all
// act as separators: "E&xit 2" gives "e" and "xit".
QStringList Words(const QString& text) {
  QStringList words;
  auto found = QRegularExpression(QStringLiteral("\\p{L}+")).globalMatch(text);
  while (found.hasNext()) words << found.next().captured().toLower();
  return words;
}

// The Czech words the windows use that have no Czech letter ("ne", "Hotovo",
// "Storno"…): every such word of the translation file's sources that none of
// its English texts uses.
QSet<QString> CzechWordsWithoutDiacritics() {
  // If the translation file cannot be opened the set is empty, and englishWindowsShowNoCzech then
  // fails on its "hotovo" and "ne" check rather than passing vacuously.
  QFile file(QStringLiteral(KELO_TS_FILE));
  if (!file.open(QIODevice::ReadOnly)) return {};
  QXmlStreamReader xml(&file);
  QSet<QString> czech, english;
  // When readNextStartElement stops at an end tag, the loop goes on until the end of the document,
  // so sources and translations in every context are reached.
  while (xml.readNextStartElement() || !xml.atEnd()) {
    // A source word with no Czech letter is kept for now; it may be unaccented Czech or a word
    // English shares.
    if (xml.isStartElement() && xml.name() == u"source") {
      for (const QString& word : Words(xml.readElementText()))
        if (std::none_of(word.begin(), word.end(), [](QChar c) { return kCzechLetters.contains(c); }))
          czech.insert(word);
    } else if (xml.isStartElement() && xml.name() == u"translation") {
      // IncludeChildElements keeps the text of nested elements such as plural forms, where the
      // default would stop with an error.
      for (const QString& word : Words(xml.readElementText(QXmlStreamReader::IncludeChildElements)))
        english.insert(word);
    } else {
      xml.readNext();
    }
  }
  // Words any English translation also uses are dropped, so a shared word or name is never taken
  // for Czech.
  return czech - english;
}

// Anything at or below the object named "Jazyk" belongs to the language menu, whose "&Jazyk /
// Language" title is meant to stay bilingual.
bool IsLanguageMenu(const QObject* object) {
  for (; object; object = object->parent())
    if (object->objectName() == u"Jazyk") return true;
  return false;
}

// Skips actions inside the language menu and the action that opens it as a submenu.
void AddActions(const QList<QAction*>& actions, QStringList& texts) {
  for (const QAction* action : actions)
    if (!IsLanguageMenu(action) && (!action->menu() || !IsLanguageMenu(action->menu())))
      texts << action->text() << action->toolTip();
}

// What a window shows in words: titles, labels, buttons, menus, tooltips,
// tabs, choices, status panels, list headers and the cells of lists and
// tables (the bases read here name everything in English), of every widget
// it holds, shown or not. What the user typed is left out, and so is the
// guide's text.
QStringList TextsOf(const QWidget* window) {
  QStringList texts{window->windowTitle()};
  QList<const QWidget*> widgets{window};
  // findChildren returns only descendants, so the window itself is put first in the list to read
  // its own tooltip and text.
  for (const QWidget* child : window->findChildren<QWidget*>()) widgets << child;
  for (const QWidget* w : widgets) {
    // Line edits hold what the user typed, which is left out.
    if (IsLanguageMenu(w) || qobject_cast<const QLineEdit*>(w)) continue;
    texts << w->toolTip();
    if (auto* label = qobject_cast<const QLabel*>(w)) texts << label->text();
    if (auto* button = qobject_cast<const QAbstractButton*>(w)) texts << button->text();
    if (auto* group = qobject_cast<const QGroupBox*>(w)) texts << group->title();
    if (auto* menu = qobject_cast<const QMenu*>(w)) texts << menu->title();
    if (auto* bar = qobject_cast<const QMenuBar*>(w)) AddActions(bar->actions(), texts);
    if (auto* menu = qobject_cast<const QMenu*>(w)) AddActions(menu->actions(), texts);
    if (auto* tabs = qobject_cast<const QTabBar*>(w))
      for (int i = 0; i < tabs->count(); ++i) texts << tabs->tabText(i) << tabs->tabToolTip(i);
    // An editable combo box takes typed text, so only fixed choices are read.
    if (auto* choice = qobject_cast<const QComboBox*>(w); choice && !choice->isEditable())
      for (int i = 0; i < choice->count(); ++i) texts << choice->itemText(i);
    // Each column's header, then its cells; only top-level rows are read, since index is called
    // with no parent.
    if (auto* view = qobject_cast<const QAbstractItemView*>(w); view && view->model()) {
      const QAbstractItemModel& model = *view->model();
      for (int c = 0; c < model.columnCount(); ++c) {
        texts << model.headerData(c, Qt::Horizontal).toString();
        for (int r = 0; r < model.rowCount(); ++r) texts << model.index(r, c).data().toString();
      }
    }
  }
  // Unset tooltips and titles are empty strings; dropping them keeps the list to shown words.
  texts.removeAll(QString());
  return texts;
}

// Runs `blocking`; every dialog it opens modally is read, then closed.
QStringList ReadingModals(const std::function<void()>& blocking) {
  QStringList texts;
  // Counts dialogs handled, so the 30-dialog limit below stops a flow that keeps reopening.
  int read = 0;
  QTimer timer;
  // The timer fires on the event loop that the modal exec inside blocking runs, so it reaches each
  // dialog while the dialog is up.
  timer.setInterval(10);
  QObject::connect(&timer, &QTimer::timeout, [&] {
    auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    // A progress dialog is left to its work, and a flow that keeps opening
    // dialogs is not followed for ever.
    if (!dialog || qobject_cast<QProgressDialog*>(dialog) || !dialog->isVisible() || ++read > 30) return;
    texts << TextsOf(dialog);
    // reject acts like Escape; done below covers a dialog that ignores it.
    dialog->reject();
    // The explanation takes no Escape: it waits for an answer.
    if (dialog->isVisible()) dialog->done(QDialog::Rejected);
  });
  timer.start();
  blocking();
  timer.stop();
  return texts;
}

}  // namespace

// Private inheritance of WindowFixture gives hlavni_, forms_, dialogs_ and the helpers that create
// and destroy the windows for each test.
class LanguageWindowTest : public QObject, private WindowFixture {
  Q_OBJECT

 private:
  void OpenPets() {
    CreateWindows(QStringLiteral(KELO_TEST_DATA "/english"), {"pets.tab", "pets.O", "pets.kon"});
    QVERIFY(QTest::qWaitForWindowActive(hlavni_.get()));
    // The returned list must be empty for the base to count as opened cleanly.
    QCOMPARE(OpenThroughMenu("pets.tab"), QStringList());
  }

  // The static local installs English once per process; later calls only check that it is still
  // the message language.
  static void InEnglish() {
    static const bool installed =
        InstallLanguage(Language::English, {QStringLiteral(KELO_TRANSLATIONS)});
    QVERIFY(installed);
    QCOMPARE(MessageLanguage(), Language::English);
  }

  // Every window, reached as the user reaches it, each dialog read while it
  // is up; then every window's whole tree and every message shown.
  QStringList EveryWindowsTexts() {
    QStringList texts = TextsOf(hlavni_.get());
    // Each menu action runs with every dialog it opens read before it is closed.
    for (QAction* item : {hlavni_->Implikace, hlavni_->ShodaO, hlavni_->ShodaK, hlavni_->DoplnOb, hlavni_->DoplnKo,
                          hlavni_->Mrizka, hlavni_->Statistika, hlavni_->OAplikaci})
      texts << ReadingModals([item] { item->trigger(); });
    // The base beside itself.
    dialogs_->openAnswers << Path("pets.tab");
    texts << ReadingModals([this] { hlavni_->Porovnat->trigger(); });
    // Novy opens once for each value of hlavni_->Tag, and each run's dialogs are read.
    for (int mode : {1, 2, 3, 5}) {
      hlavni_->Tag = mode;
      forms_->Novy->Tag = 0;
      texts << ReadingModals([this] { forms_->Novy->exec(); });
    }
    forms_->ZadejTab->Tag = 0;
    texts << ReadingModals([this] { forms_->ZadejTab->ShowModal(); });
    forms_->OprKon->Tag = 0;
    texts << ReadingModals([this] { forms_->OprKon->ShowModal(); });
    texts << Consult();
    forms_->Vysvetli->Tag = 0;
    texts << ReadingModals([this] { forms_->Vysvetli->exec(); });
    // Napoveda is not wrapped in ReadingModals; what it opens is read with the top-level windows
    // below, and TextsOf skips the guide's text.
    hlavni_->Napoveda->trigger();
    // Actions on nothing selected answer with a notice.
    hlavni_->O->clearSelection();
    hlavni_->O->setCurrentIndex({});
    hlavni_->PrejmenovatObjekt->trigger();
    // Every top-level widget is read, shown or hidden, which covers forms not opened above.
    for (QWidget* window : QApplication::topLevelWidgets()) texts << TextsOf(window);
    // Questions, notices, errors and file-dialog titles and filters go to dialogs_ lists instead
    // of real boxes, so they are read from there.
    texts << dialogs_->questions << dialogs_->notices << dialogs_->errors;
    for (const FileDialogRequest& request : dialogs_->openRequests) texts << request.title << request.filter;
    return texts;
  }

  // The saved consultation "Pet", through the consultation dialog to the
  // recommendation window.
  QStringList Consult() {
    QStringList texts;
    TKonzul* konzul = forms_->Konzul;
    ModalScript script;
    // Runs when Konzul comes up modally: reads it, types "Pet" and double-clicks to load it,
    // flushes posted events so the loaded state shows, reads again and presses OK.
    script.Then(konzul, [&] {
      texts << TextsOf(konzul);
      konzul->Testy->lineEdit()->setText(QStringLiteral("Pet"));
      QTest::mouseDClick(konzul->Testy->lineEdit(), Qt::LeftButton);
      QCoreApplication::sendPostedEvents();
      texts << TextsOf(konzul);
      QTest::mouseClick(konzul->OKBtn, Qt::LeftButton);
    });
    // QCOMPARE and QVERIFY return from the function they are in; wrapping each in a lambda logs a
    // failure without a bare return in a function that returns a list.
    [&] { QCOMPARE(script.Run([this] { hlavni_->Konzultace->trigger(); }), QString()); }();
    [&] { QVERIFY(QTest::qWaitForWindowActive(forms_->Doporu)); }();
    // Doporu must be active before it is read.
    return texts << TextsOf(forms_->Doporu);
  }

 private slots:
  void initTestCase() {
    // The kept language goes to a settings file of this test's own.
    static QTemporaryDir config;
    qputenv("XDG_CONFIG_HOME", config.path().toLocal8Bit());
  }
  void cleanup() {
    // A test that opened no windows has no dialogs_ to clear; clearing unanswered before the
    // windows go keeps one test's leftovers from the next.
    if (!dialogs_) return;
    dialogs_->unanswered.clear();
    DestroyWindows();
  }

  void systemLanguages_data() {
    // The rows show the rule: the first listed language that is English or Czech wins, anything
    // else falls back to Czech, "en_US" counts as English and "eng" does not.
    QTest::addColumn<QStringList>("uiLanguages");
    QTest::addColumn<Language>("expected");
    QTest::newRow("English first") << QStringList{"en-GB", "cs-CZ"} << Language::English;
    QTest::newRow("Czech first") << QStringList{"cs-CZ", "en-US"} << Language::Czech;
    QTest::newRow("English after another") << QStringList{"de-DE", "en"} << Language::English;
    QTest::newRow("underscore form") << QStringList{"en_US"} << Language::English;
    QTest::newRow("neither") << QStringList{"de-DE", "fr"} << Language::Czech;
    QTest::newRow("none") << QStringList{} << Language::Czech;
    QTest::newRow("English-like name") << QStringList{"eng", "cs"} << Language::Czech;
  }
  void systemLanguages() {
    QFETCH(QStringList, uiLanguages);
    QFETCH(Language, expected);
    QCOMPARE(LanguageChoice::FromSystem(uiLanguages), expected);
  }

  // --lang wins over the kept choice, which wins over the system's.
  void choiceOrder_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<std::optional<Language>>("kept");
    QTest::addColumn<Language>("expected");
    QTest::addColumn<QStringList>("left");
    const QStringList english{"en-US"};
    // With no option and nothing kept, the {"en-US"} system list given to Choose decides.
    QTest::newRow("system") << QStringList{"kelo"} << std::optional<Language>() << Language::English
                            << QStringList{"kelo"};
    QTest::newRow("kept") << QStringList{"kelo", "a.tab"} << std::optional(Language::Czech) << Language::Czech
                          << QStringList{"kelo", "a.tab"};
    // The option beats a kept English, and both "--lang" and its value leave the arguments.
    QTest::newRow("option") << QStringList{"kelo", "--lang", "cs", "a.tab"} << std::optional(Language::English)
                            << Language::Czech << QStringList{"kelo", "a.tab"};
    QTest::newRow("option with =") << QStringList{"kelo", "a.tab", "--lang=CS"} << std::optional<Language>()
                                   << Language::Czech << QStringList{"kelo", "a.tab"};
    // The last option wins, and every occurrence is removed.
    QTest::newRow("last option") << QStringList{"kelo", "--lang=cs", "--lang", "en"} << std::optional<Language>()
                                 << Language::English << QStringList{"kelo"};
    // Only "--lang" as a whole argument or with "=" is an option; a file name that starts alike
    // stays.
    QTest::newRow("base named like the option")
        << QStringList{"kelo", "--language.tab"} << std::optional<Language>() << Language::English
        << QStringList{"kelo", "--language.tab"};
  }
  void choiceOrder() {
    QFETCH(QStringList, arguments);
    QFETCH(std::optional<Language>, kept);
    QFETCH(Language, expected);
    QFETCH(QStringList, left);
    // TakeOption strips the option from arguments and returns its value; Parse yields nothing for
    // an unknown code, so Choose falls back to kept, then system.
    const auto asked = LanguageChoice::TakeOption(arguments);
    QCOMPARE(LanguageChoice::Choose(asked ? LanguageChoice::Parse(*asked) : std::nullopt, kept, {"en-US"}),
             expected);
    QCOMPARE(arguments, left);
  }

  void unknownLanguagesAreRefused() {
    // Empty text, other codes, the full name and a single letter are all refused.
    for (const char* code : {"", "de", "english", "c"}) QVERIFY(!LanguageChoice::Parse(QString::fromUtf8(code)));
    // A trailing "--lang" with no value is still removed and gives an empty string, which Parse
    // refuses.
    QStringList dangling{"kelo", "--lang"};
    QCOMPARE(LanguageChoice::TakeOption(dangling), std::optional<QString>(QString()));
    QCOMPARE(dangling, QStringList{"kelo"});
  }

  // Runs before English is installed: the Czech windows as they always were.
  void czechTextsStayAsToday() {
    OpenPets();
    // Texts are compared exactly, access-key & included; the count 5 comes from the pets base.
    QCOMPARE(hlavni_->Konec->text(), QStringLiteral("&Konec"));
    QCOMPARE(hlavni_->Upravy->title(), QStringLiteral("Úp&ravy"));
    QCOMPARE(hlavni_->Napoveda->toolTip(), QStringLiteral("Nápověda (F1)"));
    QCOMPARE(hlavni_->StavovyObjects->text(), QStringLiteral("Počet objektů: 5"));
    QCOMPARE(forms_->Konzul->windowTitle(), QStringLiteral("Konzultace bude mít název :"));
    QCOMPARE(forms_->Novy->Storno->text(), QStringLiteral("Storno"));
    QCOMPARE(forms_->Prirucka->windowTitle(), QStringLiteral("Návod k postupu"));
    QCOMPARE(TPrirucka::GuideFiles().constFirst(), QStringLiteral("Help.rtf"));
    QCOMPARE(hlavni_->Jazyk->title(), QStringLiteral("&Jazyk / Language"));
    QVERIFY(hlavni_->findChild<QAction*>(QStringLiteral("Jazyk_cs"))->isChecked());
  }

  // The choice is kept for the next start and said so; the windows keep
  // their language until then.
  void menuKeepsTheChoiceForTheNextStart() {
    OpenPets();
    // Nothing is kept yet: the settings sit in initTestCase's fresh directory and no earlier test
    // picks from the menu.
    QCOMPARE(LanguageChoice::Kept(), std::nullopt);
    hlavni_->findChild<QAction*>(QStringLiteral("Jazyk_en"))->trigger();
    QCOMPARE(LanguageChoice::Kept(), std::optional(Language::English));
    // The notice is in Czech because the windows keep their language until the next start.
    QCOMPARE(dialogs_->notices, QStringList{"Jazyk oken se změní při příštím spuštění programu KELO."});
    QCOMPARE(hlavni_->Konec->text(), QStringLiteral("&Konec"));
    hlavni_->findChild<QAction*>(QStringLiteral("Jazyk_cs"))->trigger();
    // Picking Czech last leaves Czech kept for any later start in this run.
    QCOMPARE(LanguageChoice::Kept(), std::optional(Language::Czech));
  }

  void englishWindowsShowNoCzech() {
    InEnglish();
    OpenPets();
    QCOMPARE(hlavni_->Konec->text(), QStringLiteral("E&xit"));
    QVERIFY(hlavni_->findChild<QAction*>(QStringLiteral("Jazyk_en"))->isChecked());
    const QSet<QString> czechWords = CzechWordsWithoutDiacritics();
    // Guards the check below: without these words in the set, unaccented Czech would go unseen.
    QVERIFY(czechWords.contains(QStringLiteral("hotovo")) && czechWords.contains(QStringLiteral("ne")));
    QStringList czech;
    const QStringList texts = EveryWindowsTexts();
    for (const QString& text : texts) {
      // Read as shown: an access key's mark splits no word.
      const QStringList words = Words(QString(text).remove(u'&'));
      if (std::any_of(text.begin(), text.end(), [](QChar c) { return kCzechLetters.contains(c); }) ||
          std::any_of(words.begin(), words.end(), [&](const QString& w) { return czechWords.contains(w); }))
        czech << text;
    }
    // Each offending text is listed once in the failure message.
    czech.removeDuplicates();
    QVERIFY2(czech.isEmpty(), qPrintable(czech.join(QStringLiteral(" | "))));
    // Numbers take the decimal point.
    const QRegularExpression decimalComma(QStringLiteral("\\d,\\d"));
    const QStringList commas = texts.filter(decimalComma);
    QVERIFY2(commas.isEmpty(), qPrintable(commas.join(QStringLiteral(" | "))));
    // The pairs, the explanation's comparison and the statistics were read.
    for (const char* expected : {" % match between cat and dog", "% match between ", "match"})
      QVERIFY2(std::any_of(texts.begin(), texts.end(), [&](const QString& t) { return t.contains(QString::fromUtf8(expected)); }),
               expected);
    // At least one text must be a bare number with four decimals, such as -0.2500, so number
    // formatting was actually reached.
    QVERIFY(!texts.filter(QRegularExpression(QStringLiteral("^-?\\d+\\.\\d{4}$"))).isEmpty());
    // Enough was read for the check to mean something.
    for (const char* expected : {"Implications that hold: ", "Recommended:", "Step-by-step guide",
                                 "Select an object in the list of objects.", "by similarity", "Do you?"})
      QVERIFY2(std::any_of(texts.begin(), texts.end(), [&](const QString& t) { return t.startsWith(QString::fromUtf8(expected)); }),
               expected);
  }

  // Counts in the windows take each language's forms: Czech three (1; 2 to
  // 4; 0 and 5 on), English two.
  void countsTakeTheLanguagesForms_data() {
    QTest::addColumn<Language>("language");
    QTest::addColumn<int>("count");
    QTest::addColumn<QString>("shown");
    const QString cs = QStringLiteral("↔ obráceně (póly prohozeny): ");
    QTest::newRow("cs 1") << Language::Czech << 1 << cs + QStringLiteral("1 konstrukt");
    QTest::newRow("cs 2") << Language::Czech << 2 << cs + QStringLiteral("2 konstrukty");
    QTest::newRow("cs 5") << Language::Czech << 5 << cs + QStringLiteral("5 konstruktů");
    const QString en = QStringLiteral("↔ reversed (poles swapped): ");
    QTest::newRow("en 1") << Language::English << 1 << en + QStringLiteral("1 construct");
    QTest::newRow("en 2") << Language::English << 2 << en + QStringLiteral("2 constructs");
    QTest::newRow("en 5") << Language::English << 5 << en + QStringLiteral("5 constructs");
    // None reversed says nothing.
    QTest::newRow("cs 0") << Language::Czech << 0 << QString();
    QTest::newRow("en 0") << Language::English << 0 << QString();
  }
  void countsTakeTheLanguagesForms() {
    QFETCH(Language, language);
    QFETCH(int, count);
    QFETCH(QString, shown);
    // The row's language is installed before ReversedNote so the note follows its plural rules.
    QVERIFY(InstallLanguage(language, {QStringLiteral(KELO_TRANSLATIONS)}));
    GridArrangement grid;
    // Six constructs, the first count of them reversed: for 5, five true and one false.
    grid.Reversed.assign(6, false);
    std::fill_n(grid.Reversed.begin(), count, true);
    const QString note = ReversedNote(grid);
    // The tests above and below run in English.
    QVERIFY(InstallLanguage(Language::English, {QStringLiteral(KELO_TRANSLATIONS)}));
    QCOMPARE(note, shown);
  }

  void englishGuideComesFirst() {
    InEnglish();
    const QStringList files = TPrirucka::GuideFiles();
    // The English guide is listed first, and the Czech one stays in the list.
    QCOMPARE(files.constFirst(), QStringLiteral("Help.en.rtf"));
    QVERIFY(files.contains(QStringLiteral("Help.rtf")));
  }
};

}  // namespace kelo::ui

// QTEST_MAIN builds the application object the windows need; the moc include is required because a
// Q_OBJECT class is declared in this file.
QTEST_MAIN(kelo::ui::LanguageWindowTest)
#include "language_window_test.moc"
