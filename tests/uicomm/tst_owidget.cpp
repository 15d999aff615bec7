#include "uicomm/OWidget.h"

#include <QMouseEvent>
#include <QTest>

class TestOWidget : public QObject
{
    Q_OBJECT

private slots:
    void dragMovesByTheMouseTravel_data();
    void dragMovesByTheMouseTravel();
    void cornersAreCutRound();
};

namespace {

// Sends a mouse event at a global position (the window moves under the mouse while dragging,
// so local positions would drift).
void sendMouse(QWidget* widget, QEvent::Type type, Qt::MouseButton button, const QPoint& global)
{
    const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton
                                                                     : Qt::MouseButtons(button);
    QMouseEvent event(type, widget->mapFromGlobal(global), global, button, held, Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &event);
}

}  // namespace

void TestOWidget::dragMovesByTheMouseTravel_data()
{
    QTest::addColumn<int>("buttonValue");
    QTest::addColumn<QPoint>("travel");
    QTest::addColumn<QPoint>("expectedMove");
    QTest::newRow("left drag") << int(Qt::LeftButton) << QPoint(37, -21) << QPoint(37, -21);
    QTest::newRow("right drag") << int(Qt::RightButton) << QPoint(37, -21) << QPoint(0, 0);
    QTest::newRow("middle drag") << int(Qt::MiddleButton) << QPoint(5, 5) << QPoint(0, 0);
}

void TestOWidget::dragMovesByTheMouseTravel()
{
    QFETCH(int, buttonValue);
    const auto button = Qt::MouseButton(buttonValue);
    QFETCH(QPoint, travel);
    QFETCH(QPoint, expectedMove);
    OWidget widget(nullptr);
    widget.setGeometry(300, 200, 320, 180);
    widget.show();
    QVERIFY(QTest::qWaitForWindowExposed(&widget));
    const QPoint start = widget.frameGeometry().topLeft();
    const QPoint grab = widget.mapToGlobal(QPoint(40, 30));

    sendMouse(&widget, QEvent::MouseButtonPress, button, grab);
    sendMouse(&widget, QEvent::MouseMove, button, grab + travel / 2);
    sendMouse(&widget, QEvent::MouseMove, button, grab + travel);
    sendMouse(&widget, QEvent::MouseButtonRelease, button, grab + travel);
    QCOMPARE(widget.frameGeometry().topLeft(), start + expectedMove);

    // After the release, moving the mouse leaves the window where it is.
    sendMouse(&widget, QEvent::MouseMove, Qt::NoButton, grab + travel * 3);
    QCOMPARE(widget.frameGeometry().topLeft(), start + expectedMove);
}

void TestOWidget::cornersAreCutRound()
{
    OWidget widget(nullptr);
    widget.resize(320, 180);
    widget.show();
    QVERIFY(QTest::qWaitForWindowExposed(&widget));
    QTRY_VERIFY(!widget.mask().isEmpty());
    const QRegion mask = widget.mask();
    // Corner radius 10: the corner pixels are cut, the middle of each edge and the inside stay.
    for (const QPoint& corner :
         {QPoint(0, 0), QPoint(319, 0), QPoint(0, 179), QPoint(319, 179), QPoint(1, 1)})
        QVERIFY2(!mask.contains(corner),
                 qPrintable(QStringLiteral("%1,%2").arg(corner.x()).arg(corner.y())));
    for (const QPoint& inside :
         {QPoint(160, 0), QPoint(0, 90), QPoint(319, 90), QPoint(160, 179), QPoint(10, 10)})
        QVERIFY2(mask.contains(inside),
                 qPrintable(QStringLiteral("%1,%2").arg(inside.x()).arg(inside.y())));

    widget.resize(200, 100);
    QTRY_VERIFY(widget.mask().boundingRect() == QRect(0, 0, 200, 100));
}

QTEST_MAIN(TestOWidget)
#include "tst_owidget.moc"
