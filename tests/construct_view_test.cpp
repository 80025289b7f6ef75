#include <QTest>
class X : public QObject { Q_OBJECT };
QTEST_MAIN(X)
#include "construct_view_test.moc"
