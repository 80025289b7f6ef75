// Each bad grid or object-name file of tests/data/bad/base.tsv opened through
// "Otevřít", and each bad consultations file of consultations.tsv met by
// "Konzultace": the error display shows exactly the message of its row (the
// one `kelo-cli check` gives, see bad_input_test), and nothing changes.
#include <QtTest>

#include "BadInputTable.h"
#include "ModalScript.h"
#include "Ukonzul.h"
#include "WindowFixture.h"

namespace kelo::ui {

class BadInputWindowTest : public QObject, public WindowFixture {
  Q_OBJECT

 private slots:
  void init() { CreateWindows(QStringLiteral(KELO_TEST_DATA "/bad"), {}); }
  void cleanup() { DestroyWindows(); }

  void openShowsTheMessageOfItsRow_data() { Rows("base.tsv"); }
  void consultationShowsTheMessageOfItsRow_data() { Rows("consultations.tsv"); }

  void consultationShowsTheMessageOfItsRow() {
    QFETCH(QString, gridFile);
    QFETCH(QStringList, files);
    QFETCH(QString, message);
    CopyIn(QStringLiteral(KELO_TEST_DATA "/bad"), files);
    QCOMPARE(OpenThroughMenu(gridFile), QStringList());
    const QString consultations = QString(gridFile).replace(QStringLiteral(".tab"), QStringLiteral(".kon"));
    const QByteArray before = Bytes(consultations);
    ModalScript none;  // closes the dialog, should it open after all
    QCOMPARE(none.Run([this] { hlavni_->Konzultace->trigger(); }), QString());
    QVERIFY(!forms_->Konzul->isVisible());
    QCOMPARE(dialogs_->errors, QStringList{ErrorDisplayText(QString(message).replace(u'@', dir_->path()))});
    QCOMPARE(Bytes(consultations), before);
  }

  void openShowsTheMessageOfItsRow() {
    QFETCH(QString, gridFile);
    QFETCH(QStringList, files);
    QFETCH(QString, message);
    CopyIn(QStringLiteral(KELO_TEST_DATA "/bad"), files);
    const QStringList errors = OpenThroughMenu(gridFile);
    QCOMPARE(errors.size(), 1);
    QCOMPARE(errors[0], ErrorDisplayText(QString(message).replace(u'@', dir_->path())));
    QVERIFY(hlavni_->Base().empty());
    QCOMPARE(hlavni_->O->model()->rowCount(), 0);
  }

 private:
  void Rows(const char* table) {
    QTest::addColumn<QString>("gridFile");
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<QString>("message");  // "@" for the folder
    for (const auto& row : kelo::testing::ReadBadInputTable(std::string(KELO_TEST_DATA "/bad/") + table)) {
      QStringList files;
      for (const auto& name : kelo::testing::BaseFileNames(KELO_TEST_DATA "/bad", row.gridFile))
        files << QString::fromStdString(name);
      QTest::newRow(row.gridFile.c_str()) << QString::fromStdString(row.gridFile) << files
                                          << QString::fromStdString(row.Message("@"));
    }
  }
};

}  // namespace kelo::ui

QTEST_MAIN(kelo::ui::BadInputWindowTest)
#include "bad_input_window_test.moc"
