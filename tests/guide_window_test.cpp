#include <QTest>
class X : public QObject { Q_OBJECT };
QTEST_MAIN(X)
#include "guide_window_test.moc"
