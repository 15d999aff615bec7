#include "vistrel/mainwindow/DevButton.h"
#include "vistrel/mainwindow/DevSleep.h"

#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

class TestDevSleep : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void coversTheWholeWindow();
    void buttonRowIsCentred_data();
    void buttonRowIsCentred();
    void atMostFourButtons();
    void outOfRangeIndicesAreIgnored();
    void deletingReplacesTheRest();
    void selectionMarksOneButton();
    void clickOnAnotherCameraIsReported();
    void resumeWaitsThreeSecondsAfterSleep_data();
    void resumeWaitsThreeSecondsAfterSleep();
    void languageChangeRetextsTheForm();

private:
    QWidget* window = nullptr;
    DevSleep* overlay = nullptr;

    QList<QPushButton*> cameraButtons() const;
};

QList<QPushButton*> TestDevSleep::cameraButtons() const
{
    // The form's only push button is Resume; the camera buttons are the others, left to right.
    QList<QPushButton*> buttons;
    for (QPushButton* button : overlay->findChildren<QPushButton*>()) {
        if (button->objectName() != QLatin1String("pbDevResume"))
            buttons.append(button);
    }
    std::sort(buttons.begin(), buttons.end(),
              [](QPushButton* a, QPushButton* b) { return a->x() < b->x(); });
    return buttons;
}

void TestDevSleep::init()
{
    window = new QWidget;
    window->resize(800, 600);
    overlay = new DevSleep(window);
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window));
}

void TestDevSleep::cleanup()
{
    delete window;
}

void TestDevSleep::coversTheWholeWindow()
{
    QCOMPARE(overlay->geometry(), QRect(0, 0, 800, 600));
    QCOMPARE(overlay->findChild<QLabel*>(QStringLiteral("lbInfo"))->text(),
             QStringLiteral("Device is sleeping"));
    QCOMPARE(overlay->findChild<QPushButton*>(QStringLiteral("pbDevResume"))->geometry(),
             QRect(340, 318, 120, 36));
    QVERIFY(cameraButtons().isEmpty());
}

void TestDevSleep::buttonRowIsCentred_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<QList<int>>("xs");
    QTest::newRow("1") << 1 << QList<int>{370};
    QTest::newRow("2") << 2 << QList<int>{325, 415};
    QTest::newRow("3") << 3 << QList<int>{280, 370, 460};
    QTest::newRow("4") << 4 << QList<int>{235, 325, 415, 505};
}

void TestDevSleep::buttonRowIsCentred()
{
    QFETCH(int, count);
    QFETCH(QList<int>, xs);
    for (int i = 0; i < count; ++i)
        overlay->appendDevButton(QString::number(i + 1));
    const QList<QPushButton*> buttons = cameraButtons();
    QCOMPARE(buttons.size(), count);
    for (int i = 0; i < count; ++i) {
        QCOMPARE(buttons[i]->geometry(), QRect(xs[i], 440, 60, 60));
        QCOMPARE(buttons[i]->text(), QString::number(i + 1));
        QVERIFY(buttons[i]->isVisible());
        QCOMPARE(buttons[i]->styleSheet(), DevButton::styleSheetOf(DevButton::BtnStyleNormal));
    }
}

void TestDevSleep::atMostFourButtons()
{
    for (int i = 0; i < 5; ++i)
        overlay->appendDevButton(QString::number(i + 1));
    overlay->addDevButton(0, QStringLiteral("front"));
    QCOMPARE(cameraButtons().size(), 4);
    QCOMPARE(cameraButtons().first()->text(), QStringLiteral("1"));
    QCOMPARE(cameraButtons().last()->text(), QStringLiteral("4"));
}

void TestDevSleep::outOfRangeIndicesAreIgnored()
{
    overlay->appendDevButton(QStringLiteral("A"));
    overlay->addDevButton(4, QStringLiteral("too far"));
    overlay->addDevButton(-1, QStringLiteral("negative"));
    QCOMPARE(cameraButtons().size(), 1);

    // An index past the end of a short row still adds at the end.
    overlay->addDevButton(3, QStringLiteral("B"));
    QCOMPARE(cameraButtons().size(), 2);
    QCOMPARE(cameraButtons().last()->text(), QStringLiteral("B"));

    for (int index : {-1, 2, 4})
        overlay->deleteDevButton(index);
    overlay->changeDevName(2, QStringLiteral("nobody"));
    overlay->changeDevName(-1, QStringLiteral("nobody"));
    overlay->selectDev(2);
    QCOMPARE(cameraButtons().size(), 2);
    QCOMPARE(cameraButtons().at(0)->text(), QStringLiteral("A"));
    QCOMPARE(cameraButtons().at(1)->text(), QStringLiteral("B"));

    overlay->changeDevName(1, QStringLiteral("Lab"));
    QCOMPARE(cameraButtons().at(1)->text(), QStringLiteral("Lab"));
}

void TestDevSleep::deletingReplacesTheRest()
{
    for (const char* name : {"A", "B", "C"})
        overlay->appendDevButton(QLatin1String(name));
    overlay->deleteDevButton(0);
    const QList<QPushButton*> buttons = cameraButtons();
    QCOMPARE(buttons.size(), 2);
    QCOMPARE(buttons[0]->text(), QStringLiteral("B"));
    QCOMPARE(buttons[0]->x(), 325);
    QCOMPARE(buttons[1]->text(), QStringLiteral("C"));
    QCOMPARE(buttons[1]->x(), 415);
}

void TestDevSleep::selectionMarksOneButton()
{
    for (const char* name : {"A", "B", "C"})
        overlay->appendDevButton(QLatin1String(name));
    overlay->selectDev(1);
    const QList<QPushButton*> buttons = cameraButtons();
    QCOMPARE(buttons[0]->styleSheet(), DevButton::styleSheetOf(DevButton::BtnStyleNormal));
    QCOMPARE(buttons[1]->styleSheet(), DevButton::styleSheetOf(DevButton::BtnStyleSelected));
    QCOMPARE(buttons[2]->styleSheet(), DevButton::styleSheetOf(DevButton::BtnStyleNormal));
}

void TestDevSleep::clickOnAnotherCameraIsReported()
{
    for (const char* name : {"A", "B", "C"})
        overlay->appendDevButton(QLatin1String(name));
    overlay->selectDev(0);
    overlay->show();
    QSignalSpy spy(overlay, &DevSleep::devChanged);
    QList<QPushButton*> buttons = cameraButtons();

    QTest::mouseClick(buttons[0], Qt::LeftButton);
    QCOMPARE(spy.count(), 0);

    QTest::mouseClick(buttons[2], Qt::LeftButton);
    QCOMPARE(spy.count(), 1);
    QCOMPARE(spy.at(0).at(0).toInt(), 2);
    QCOMPARE(buttons[2]->styleSheet(), DevButton::styleSheetOf(DevButton::BtnStyleSelected));
    QCOMPARE(buttons[0]->styleSheet(), DevButton::styleSheetOf(DevButton::BtnStyleNormal));

    // The current camera changes only when the main window selects it.
    QTest::mouseClick(buttons[0], Qt::LeftButton);
    QCOMPARE(spy.count(), 1);
    overlay->selectDev(2);
    QTest::mouseClick(buttons[0], Qt::LeftButton);
    QCOMPARE(spy.count(), 2);
    QCOMPARE(spy.at(1).at(0).toInt(), 0);
}

void TestDevSleep::resumeWaitsThreeSecondsAfterSleep_data()
{
    QTest::addColumn<qint64>("sleptAgoMs");  // -1: never put to sleep by the Sleep button
    QTest::addColumn<bool>("resumed");
    QTest::newRow("never slept by the button") << qint64(-1) << true;
    QTest::newRow("2000 ms ago") << qint64(2000) << false;
    QTest::newRow("3000 ms ago") << qint64(3000) << true;
    QTest::newRow("an hour ago") << qint64(3600000) << true;
}

void TestDevSleep::resumeWaitsThreeSecondsAfterSleep()
{
    QFETCH(qint64, sleptAgoMs);
    QFETCH(bool, resumed);
    overlay->appendDevButton(QStringLiteral("A"));
    overlay->appendDevButton(QStringLiteral("B"));
    overlay->selectDev(1);
    // The other camera's recent sleep does not hold this one back.
    overlay->sleepTime[0] = DevSleep::clockMs();
    if (sleptAgoMs >= 0)
        overlay->sleepTime[1] = DevSleep::clockMs() - sleptAgoMs;
    overlay->show();
    QSignalSpy spy(overlay, &DevSleep::devResumed);
    QTest::mouseClick(overlay->findChild<QPushButton*>(QStringLiteral("pbDevResume")),
                      Qt::LeftButton);
    QCOMPARE(spy.count(), resumed ? 1 : 0);
    QCOMPARE(overlay->isVisible(), !resumed);
}

void TestDevSleep::languageChangeRetextsTheForm()
{
    auto* resume = overlay->findChild<QPushButton*>(QStringLiteral("pbDevResume"));
    resume->setText(QStringLiteral("Fortsetzen"));
    overlay->findChild<QLabel*>(QStringLiteral("lbConnect"))->setText(QStringLiteral("Verbinden"));
    QEvent change(QEvent::LanguageChange);
    QCoreApplication::sendEvent(overlay, &change);
    QCOMPARE(resume->text(), QStringLiteral("Resume"));
    QCOMPARE(overlay->findChild<QLabel*>(QStringLiteral("lbConnect"))->text(),
             QStringLiteral("Connect"));
}

QTEST_MAIN(TestDevSleep)
#include "tst_devsleep.moc"
