// Runs on a real X server (xvfb): the wheel turns come from xdotool, so they reach the widgets
// as the window system delivers them, including the hand-over of an unused turn to the
// scrolling parent.

#include "uicomm/RSlider.h"

#include <QProcess>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QVBoxLayout>

class TestRSlider : public QObject
{
    Q_OBJECT

private slots:
    void wheelNeitherMovesTheSliderNorScrolls();
};

namespace {

// Three notches down with the mouse over `pos` of `widget`.
bool turnWheel(QWidget* widget, const QPoint& pos)
{
    const QPoint global = widget->mapToGlobal(pos);
    return QProcess::execute(QStringLiteral("xdotool"),
                             {QStringLiteral("mousemove"), QString::number(global.x()),
                              QString::number(global.y()), QStringLiteral("click"),
                              QStringLiteral("--repeat"), QStringLiteral("3"),
                              QStringLiteral("--delay"), QStringLiteral("20"), QStringLiteral("5")})
           == 0;
}

}  // namespace

void TestRSlider::wheelNeitherMovesTheSliderNorScrolls()
{
    // A tall page in a short scroll area: a wheel turn that reaches the area scrolls it.
    QScrollArea area;
    area.setWindowFlags(Qt::FramelessWindowHint);
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    auto* wheelless = new RSlider(page);
    auto* plain = new QSlider(page);
    for (QSlider* slider : {static_cast<QSlider*>(wheelless), plain}) {
        slider->setOrientation(Qt::Horizontal);
        slider->setRange(0, 100);
        slider->setValue(50);
        layout->addWidget(slider);
    }
    layout->addSpacing(2000);
    area.setWidget(page);
    area.setGeometry(50, 50, 300, 200);
    area.show();
    QVERIFY(QTest::qWaitForWindowExposed(&area));
    QScrollBar* scroll = area.verticalScrollBar();
    QCOMPARE(scroll->value(), 0);

    QVERIFY(turnWheel(wheelless, wheelless->rect().center()));
    // The ordinary slider does move: once it has, the turns over the other one were handled.
    QVERIFY(turnWheel(plain, plain->rect().center()));
    QTRY_VERIFY(plain->value() != 50);
    QCOMPARE(wheelless->value(), 50);
    QCOMPARE(scroll->value(), 0);

    // A turn over the page itself scrolls the area.
    QVERIFY(turnWheel(&area, QPoint(150, 170)));
    QTRY_VERIFY(scroll->value() > 0);
}

QTEST_MAIN(TestRSlider)
#include "tst_rslider.moc"
