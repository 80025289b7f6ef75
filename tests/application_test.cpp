/*
 * Runs on a real Application with a ScriptedDialogs as its error display, installed in init and
 * detached in cleanup. The data-driven test throws three kinds of exception from a button's click
 * handler and checks the shown text and that the window keeps responding. The timer test does the
 * same for a queued call, and the cursor test checks that nested WaitCursor guards stack.
 */
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>

#include <functional>
#include <new>
#include <stdexcept>

#include "Application.h"
#include "ScriptedDialogs.h"
#include "WaitCursor.h"

namespace kelo::ui {

// Errors that escape an event handler: the application's event dispatch
// shows them in the error display and the program goes on.
class ApplicationTest : public QObject {
  Q_OBJECT

 public:
  explicit ApplicationTest(Application& application) : application_(application) {}

 private slots:
  void init() {
    dialogs_ = std::make_unique<ScriptedDialogs>();
    application_.SetErrorDisplay(dialogs_.get());
  }
  void cleanup() {
    // Detached before the dialogs are destroyed so the application never holds a dangling pointer;
    // the check fails any test that left a scripted answer unused.
    application_.SetErrorDisplay(nullptr);
    QVERIFY(dialogs_->unanswered.isEmpty());
    dialogs_.reset();
  }

  void escapedErrorIsShownAndEndsOnlyItsAction_data() {
    QTest::addColumn<std::function<void()>>("fault");
    QTest::addColumn<QString>("shown");
    // The shown text is the exception's message plus a final period, e.g. "…nelze otevřít" becomes
    // "…nelze otevřít.".
    QTest::newRow("standard error")
        << std::function<void()>([] { throw std::runtime_error("Soubor „a.tab“ nelze otevřít"); })
        << QStringLiteral("Soubor „a.tab“ nelze otevřít.");
    QTest::newRow("out of memory") << std::function<void()>([] { throw std::bad_alloc(); })
                                   << QStringLiteral("Nedostatek paměti pro tuto akci.");
    // A thrown non-exception value such as an int still gets the generic message.
    QTest::newRow("anything else") << std::function<void()>([] { throw 42; }) << QStringLiteral("Neznámá chyba.");
  }
  void escapedErrorIsShownAndEndsOnlyItsAction() {
    QFETCH(std::function<void()>, fault);
    QFETCH(QString, shown);
    QWidget window;
    auto* failing = new QPushButton(QStringLiteral("Chyba"), &window);
    auto* working = new QPushButton(QStringLiteral("Funguje"), &window);
    auto* edit = new QLineEdit(&window);
    auto* layout = new QVBoxLayout(&window);
    layout->addWidget(failing);
    layout->addWidget(working);
    layout->addWidget(edit);
    int finished = 0, worked = 0;
    connect(failing, &QPushButton::clicked, [&] {
      fault();
      // Never reached when fault throws, so finished staying 0 proves the handler was cut short.
      ++finished;
    });
    connect(working, &QPushButton::clicked, [&] { ++worked; });
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    QTest::mouseClick(failing, Qt::LeftButton);
    QCOMPARE(dialogs_->errors, QStringList{shown});
    QCOMPARE(finished, 0);
    // The program goes on: other controls, and the same one again, still work.
    QTest::mouseClick(working, Qt::LeftButton);
    QCOMPARE(worked, 1);
    QTest::keyClicks(edit, QStringLiteral("abc"));
    QCOMPARE(edit->text(), QStringLiteral("abc"));
    QTest::mouseClick(failing, Qt::LeftButton);
    // Errors accumulate, so a second failure adds a second entry.
    QCOMPARE(dialogs_->errors, (QStringList{shown, shown}));
    QTest::mouseClick(working, Qt::LeftButton);
    QCOMPARE(worked, 2);
  }

  void errorFromATimerIsShownToo() {
    QTimer::singleShot(0, [] { throw std::runtime_error("Výpočet selhal"); });
    // singleShot(0) runs only once the event loop turns, so the comparison is retried until it
    // holds.
    QTRY_COMPARE(dialogs_->errors, QStringList{"Výpočet selhal."});
  }

  void waitCursorLastsAsLongAsItsGuard() {
    QVERIFY(!QGuiApplication::overrideCursor());
    {
      const WaitCursor outer;
      QCOMPARE(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
      { const WaitCursor inner; }
      QCOMPARE(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
    }
    QVERIFY(!QGuiApplication::overrideCursor());
  }

 private:
  Application& application_;
  std::unique_ptr<ScriptedDialogs> dialogs_;
};

}  // namespace kelo::ui

int main(int argc, char** argv) {
  // Built before the test object, which keeps a reference to it for every test.
  kelo::ui::Application application(argc, argv);
  kelo::ui::ApplicationTest test(application);
  return QTest::qExec(&test, argc, argv);
}

#include "application_test.moc"
