#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>

#include "About.h"
#include "ModalScript.h"
#include "Unapoveda.h"
#include "WindowFixture.h"

namespace kelo::ui {

// A topic puts the caret this many characters past its heading.
constexpr int kCaretPastHeading = 120;

class GuideWindowTest : public QObject, private WindowFixture {
  Q_OBJECT

 private:
  TPrirucka* Guide() { return forms_->Prirucka; }
  QList<QAction*> Topics() { return Guide()->Topics(); }
  int Caret() { return Guide()->Navod->textCursor().position(); }
  int TextEnd() { return Guide()->Navod->document()->characterCount() - 1; }
  // Clicks a topic in the guide's own menu bar, as the user does.
  void ClickTopic(QAction* topic) {
    QMenuBar* bar = Guide()->MenuTemat;
    QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, bar->actionGeometry(topic).center());
  }
  void WriteFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
  }
  void OpenGuide() {
    hlavni_->Napoveda->trigger();
    QVERIFY(Guide()->isVisible());
    QVERIFY(QTest::qWaitForWindowActive(Guide()));
  }

 private slots:
  // The working folder holds no guide, so it is read from beside the test's
  // executable, as from beside the installed program.
  void init() { CreateWindows(QStringLiteral(KELO_EXAMPLES), {"dovolena.tab", "dovolena.O"}); }
  void cleanup() { DestroyWindows(); }

  void guideAndAboutAreThereFromTheStart() {
    QVERIFY(dialogs_->errors.isEmpty());
    QVERIFY(hlavni_->Napoveda->isEnabled());
    QVERIFY(hlavni_->OAplikaci->isEnabled());
    QCOMPARE(Guide()->windowTitle(), QStringLiteral("Návod k postupu"));
    QStringList captions;
    for (QAction* topic : Topics()) captions << topic->text().remove(u'&');
    QCOMPARE(captions, (QStringList{"Zahájení", "Úpravy", "Implikace", "Podobnost", "Doplnění", "Mřížka", "Statistika",
                                    "Nezadáno", "Konzultace", "Ukládání"}));
    const QString text = Guide()->Navod->toPlainText();
    QVERIFY(text.startsWith(QStringLiteral("KELO – návod k postupu")));
    QVERIFY(!text.contains(u'\\'));
    QVERIFY(!text.contains(u'{'));
  }

  // Each topic lands 120 characters past its own heading, coming from below
  // as from above, with the heading in view.
  void topicLandsOnItsSection_data() {
    QTest::addColumn<int>("topic");
    QTest::addColumn<int>("from");
    for (int t = 0; t < 5; ++t) {
      QTest::addRow("%d from top", t) << t << -1;
      QTest::addRow("%d from last", t) << t << 4;
    }
  }
  void topicLandsOnItsSection() {
    QFETCH(int, topic);
    QFETCH(int, from);
    OpenGuide();
    if (from >= 0) ClickTopic(Topics()[from]);
    QAction* action = Topics()[topic];
    ClickTopic(action);
    QTextDocument* text = Guide()->Navod->document();
    const QString caption = action->text().remove(u'&');
    const int at = text->find(caption, 0, QTextDocument::FindCaseSensitively).selectionStart();
    QVERIFY(at >= 0);
    QCOMPARE(Caret(), at + kCaretPastHeading);
    QVERIFY(Guide()->Navod->hasFocus());
    // The first occurrence is the heading: a bold paragraph of its own.
    const QTextBlock heading = text->findBlock(at);
    QCOMPARE(heading.position(), at);
    QCOMPARE(heading.text(), caption);
    QVERIFY(QTextCursor(heading).charFormat().fontWeight() >= QFont::Bold || heading.begin().fragment().charFormat().fontWeight() >= QFont::Bold);
    // The caret is within the topic's own section, and the heading shows.
    for (QAction* other : Topics())
      if (other != action) {
        const int next = text->find(other->text().remove(u'&'), 0, QTextDocument::FindCaseSensitively).selectionStart();
        QVERIFY(next > at + kCaretPastHeading || next < at);
      }
    const QRect view = Guide()->Navod->viewport()->rect();
    const QRect shown = Guide()->Navod->cursorRect(QTextCursor(heading));
    QVERIFY2(view.contains(shown.topLeft()), qPrintable(QStringLiteral("heading at %1").arg(shown.top())));
    QVERIFY(view.contains(Guide()->Navod->cursorRect().center()));
  }

  void guideStaysUsableBesideTheAboutBox() {
    OpenGuide();
    TAboutBox* about = forms_->AboutBox;
    BlockWatch watch(Guide());
    ModalScript script;
    script.Then(about, [&, this] {
      QCOMPARE(about->windowTitle(), QStringLiteral("O programu"));
      QCOMPARE(about->ProductName->text(), QStringLiteral("KELO"));
      QCOMPARE(about->Version->text(), QStringLiteral("Verze 3.1"));
      QVERIFY(!about->ProgramIcon->pixmap().isNull());
      QVERIFY(!watch.blocked);
      ClickTopic(Guide()->MKonzultace);
      QVERIFY(Caret() > 0);
      Click(about->OKButton);
    });
    const QString problem = script.Run([this] { hlavni_->OAplikaci->trigger(); });
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
    QVERIFY(!about->isVisible());
  }

  // Esc closes the guide from its text and from its topics, and only the guide.
  void escapeClosesTheGuide_data() {
    QTest::addColumn<bool>("fromTopic");
    QTest::newRow("text") << false;
    QTest::newRow("after a topic") << true;
  }
  void escapeClosesTheGuide() {
    QFETCH(bool, fromTopic);
    OpenGuide();
    if (fromTopic) ClickTopic(Guide()->MPodobnost);
    QWidget* focused = QApplication::focusWidget();
    QVERIFY(focused != nullptr && Guide()->isAncestorOf(focused));
    QTest::keyClick(focused, Qt::Key_Escape);
    QVERIFY(!Guide()->isVisible());
    QVERIFY(hlavni_->isVisible());
    // Shown again, it is where the reader left it.
    const int caret = Caret();
    OpenGuide();
    QCOMPARE(Caret(), caret);
  }

  // A guide that cannot be read: the error display says why once, and the
  // guide's own text says so; topics keep the caret inside the text.
  void unreadableGuideIsReportedOnce_data() {
    QTest::addColumn<QByteArray>("bytes");  // empty: no file at all
    QTest::addColumn<QString>("reason");
    QTest::newRow("missing") << QByteArray() << QStringLiteral("Cannot open file Help.rtf (");
    QTest::newRow("cut short") << QByteArray("{\\rtf1\\ansi Zah\\'e1jen\\'ed\\par\r\n{\\b nedokon")
                               << QStringLiteral("Help.rtf, řádek 2: soubor končí uprostřed skupiny");
    QTest::newRow("not rtf") << QByteArray("Zahájení") << QStringLiteral("Help.rtf, řádek 1: dokument nezačíná");
  }
  void unreadableGuideIsReportedOnce() {
    QFETCH(QByteArray, bytes);
    QFETCH(QString, reason);
    if (!bytes.isEmpty()) WriteFile(Path("Help.rtf"), bytes);
    QVERIFY(!Guide()->LoadGuide({QStringLiteral("Help.rtf"), Path("jinde/Help.rtf")}));
    QCOMPARE(dialogs_->errors.size(), 1);
    QVERIFY2(dialogs_->errors[0].startsWith(reason), qPrintable(dialogs_->errors[0]));
    QVERIFY(Guide()->Navod->toPlainText().startsWith(QStringLiteral("Návod k postupu se nepodařilo načíst.")));
    OpenGuide();
    for (QAction* topic : Topics()) {
      ClickTopic(topic);
      QVERIFY(Caret() >= 0 && Caret() <= TextEnd());
    }
  }

  // A malformed guide in the working folder at start: one error, and the
  // program starts all the same.
  void startsWithAMalformedGuide() {
    DestroyWindows();
    QTemporaryDir source;
    WriteFile(source.filePath("Help.rtf"), "{\\rtf1 {\\b");
    CreateWindows(source.path(), {"Help.rtf"});
    QVERIFY(QTest::qWaitForWindowActive(hlavni_.get()));
    // Read before the main window was shown, told once it stands in place.
    QTRY_COMPARE(dialogs_->errors.size(), 1);
    QVERIFY(!dialogs_->errorWindows[0].isNull());
    QVERIFY2(dialogs_->errors[0].startsWith(QStringLiteral("Help.rtf, řádek 1:")), qPrintable(dialogs_->errors[0]));
    QVERIFY(hlavni_->Napoveda->isEnabled());
    OpenGuide();
    QVERIFY(Guide()->Navod->toPlainText().startsWith(QStringLiteral("Návod k postupu se nepodařilo načíst.")));
  }

  // A caption found late, or not at all, puts the caret at the end of the
  // text rather than beyond it.
  void caretNeverPassesTheEnd_data() {
    QTest::addColumn<QByteArray>("rtf");
    QTest::addColumn<int>("topic");
    QTest::addColumn<int>("caret");  // -1: the end of the text
    QTest::newRow("caption near the end") << QByteArray("{\\rtf1 \\'da\\'favod\\par Podobnost}") << 3 << -1;
    QTest::newRow("caption missing, short text") << QByteArray("{\\rtf1 kr\\'e1tk\\'fd}") << 0 << -1;
    QTest::newRow("caption missing, long text")
        << QByteArray("{\\rtf1 ") + QByteArray(300, 'x') + "}" << 1 << 119;
    QTest::newRow("capitals only are not the caption")
        << QByteArray("{\\rtf1 IMPLIKACE ") + QByteArray(300, 'x') + "}" << 2 << 119;
    QTest::newRow("first occurrence counts") << QByteArray("{\\rtf1 a Dopln\\'ecn\\'ed\\par ") + QByteArray(300, 'x') +
                                                    "\\par Dopln\\'ecn\\'ed}"
                                             << 4 << 2 + 120;
  }
  void caretNeverPassesTheEnd() {
    QFETCH(QByteArray, rtf);
    QFETCH(int, topic);
    QFETCH(int, caret);
    WriteFile(Path("Help.rtf"), rtf);
    QVERIFY(Guide()->LoadGuide({QStringLiteral("Help.rtf")}));
    OpenGuide();
    ClickTopic(Topics()[topic]);
    QCOMPARE(Caret(), caret < 0 ? TextEnd() : caret);
  }

  // The program ends with its main window, after the save question: the
  // guide does not keep it running.
  void closingTheMainWindowClosesTheGuide() {
    QVERIFY(OpenThroughMenu(QStringLiteral("dovolena.tab")).isEmpty());
    hlavni_->Base().SetValue(-5, 0, 0);  // something to save
    OpenGuide();
    dialogs_->confirmAnswers = {false};  // "Uložit bázi znalostí?" "Ne"
    QVERIFY(hlavni_->close());
    QVERIFY(dialogs_->confirmAnswers.isEmpty());
    QVERIFY(!Guide()->isVisible());
    for (QWidget* window : QApplication::topLevelWidgets())
      QVERIFY2(!window->isVisible(), qPrintable(window->windowTitle()));
  }
};

}  // namespace kelo::ui

QTEST_MAIN(kelo::ui::GuideWindowTest)
#include "guide_window_test.moc"
