// The "more" panel: which signal each entry emits, the entries that follow the camera's
// state, the help sign that follows the text, and the hover-leave rule at its size.
#include "tests/vistrel/MarkingTranslator.h"
#include "vistrel/settings/ForMoreUi.h"

#include <QHoverEvent>
#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>

using vexa::pc::test::MarkingTranslator;
using vexa::pc::test::ScopedTranslator;

namespace {

QPushButton* button(QWidget* panel, const QString& name)
{
    return panel->findChild<QPushButton*>(name);
}

QImage iconImage(const QIcon& icon)
{
    return icon.pixmap(QSize(18, 18)).toImage();
}

int helpLeftFor(QPushButton* entry)
{
    return QFontMetrics(entry->font()).horizontalAdvance(entry->text()) + 25;
}

}  // namespace

class TestForMoreUi : public QObject
{
    Q_OBJECT

private slots:
    void entryEmitsItsSignalAndHides_data();
    void entryEmitsItsSignalAndHides();
    void displayStateFollowsTheCamera();
    void form();
    void helpSignFollowsTheText();
    void hoverLeaveRule_data();
    void hoverLeaveRule();
};

void TestForMoreUi::entryEmitsItsSignalAndHides_data()
{
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QString>("signal");
    QTest::newRow("Export Log") << "pbExportLog" << SIGNAL(exportLog());
    QTest::newRow("Upgrade Manual") << "pbUpgradeManual" << SIGNAL(upgradeManual());
    QTest::newRow("Firmware Upgrade") << "pbFirmwareUpgrade" << SIGNAL(manualUpgrade());
    QTest::newRow("question mark") << "pbFirmwareUpgradeHelp" << SIGNAL(upgradeHelp());
    QTest::newRow("Restore Factory Settings")
        << "pbRestoreFactory" << SIGNAL(restoreFactorySetting());
}

void TestForMoreUi::entryEmitsItsSignalAndHides()
{
    QFETCH(QString, entry);
    QFETCH(QString, signal);

    ForMoreUi panel;
    panel.show();
    QVERIFY(QTest::qWaitForWindowExposed(&panel));
    const QList<QByteArray> signalNames{SIGNAL(exportLog()), SIGNAL(manualUpgrade()),
                                        SIGNAL(restoreFactorySetting()), SIGNAL(upgradeManual()),
                                        SIGNAL(upgradeHelp())};
    QList<QSharedPointer<QSignalSpy>> spies;
    for (const QByteArray& name : signalNames)
        spies << QSharedPointer<QSignalSpy>::create(&panel, name.constData());
    bool shownDuringSignal = false;
    QMetaObject::Connection c = connect(&panel, &ForMoreUi::exportLog, this,
                                        [&] { shownDuringSignal = panel.isVisible(); });

    QTest::mouseClick(button(&panel, entry), Qt::LeftButton);
    for (int i = 0; i < signalNames.size(); ++i)
        QCOMPARE(spies.at(i)->count(), signalNames.at(i) == signal.toLatin1() ? 1 : 0);
    QVERIFY(!panel.isVisible());
    if (entry == "pbExportLog")
        QVERIFY(shownDuringSignal);
    disconnect(c);
}

void TestForMoreUi::displayStateFollowsTheCamera()
{
    ForMoreUi panel;
    panel.show();
    QVERIFY(QTest::qWaitForWindowExposed(&panel));
    const QImage helpOn = iconImage(QIcon(":/source/uicomm/icon/icon_question_on.png"));
    const QImage helpOff = iconImage(QIcon(":/source/uicomm/icon/icon_question_off.png"));
    QVERIFY(helpOn != helpOff);
    QPushButton* help = button(&panel, "pbFirmwareUpgradeHelp");
    QCOMPARE(iconImage(help->icon()), helpOn);

    const QStringList deviceEntries{"pbExportLog", "pbFirmwareUpgrade", "pbRestoreFactory"};
    panel.setDisplayState(false);
    for (const QString& name : deviceEntries) {
        QVERIFY2(!button(&panel, name)->isEnabled(), qPrintable(name));
        QVERIFY(button(&panel, name)->styleSheet().contains("color: #666666"));
    }
    QVERIFY(!help->isEnabled());
    QCOMPARE(iconImage(help->icon()), helpOff);
    QPushButton* manual = button(&panel, "pbUpgradeManual");
    QVERIFY(manual->isEnabled());
    QVERIFY(manual->styleSheet().contains("color: #FFFFFF"));

    QSignalSpy exportSpy(&panel, &ForMoreUi::exportLog);
    QSignalSpy helpSpy(&panel, &ForMoreUi::upgradeHelp);
    QTest::mouseClick(button(&panel, "pbExportLog"), Qt::LeftButton);
    QTest::mouseClick(help, Qt::LeftButton);
    QCOMPARE(exportSpy.count(), 0);
    QCOMPARE(helpSpy.count(), 0);
    QVERIFY(panel.isVisible());

    // The state outlives hiding and showing.
    panel.hide();
    panel.show();
    QVERIFY(!button(&panel, "pbRestoreFactory")->isEnabled());

    panel.setDisplayState(true);
    for (const QString& name : deviceEntries) {
        QVERIFY(button(&panel, name)->isEnabled());
        QVERIFY(button(&panel, name)->styleSheet().contains("color: #FFFFFF"));
    }
    QVERIFY(help->isEnabled());
    QCOMPARE(iconImage(help->icon()), helpOn);
    QTest::mouseClick(help, Qt::LeftButton);
    QCOMPARE(helpSpy.count(), 1);
}

void TestForMoreUi::form()
{
    ForMoreUi panel;
    QCOMPARE(panel.size(), QSize(240, 199));
    QCOMPARE(panel.windowTitle(), QString("More"));
    QVERIFY(panel.windowFlags() & Qt::FramelessWindowHint);
    QVERIFY(panel.testAttribute(Qt::WA_Hover));
    const QStringList entries{"pbExportLog", "pbUpgradeManual", "pbFirmwareUpgrade",
                              "pbRestoreFactory"};
    const QStringList texts{"Export Log", "Upgrade Manual", "Firmware Upgrade",
                            "Restore Factory Settings"};
    for (int i = 0; i < entries.size(); ++i) {
        QPushButton* entry = button(&panel, entries.at(i));
        QCOMPARE(entry->text(), texts.at(i));
        QCOMPARE(entry->parentWidget()->geometry(), QRect(0, 50 * i, 240, 49));
        QCOMPARE(entry->geometry(), QRect(0, 0, 240, 49));
        QCOMPARE(entry->focusPolicy(), Qt::NoFocus);
        QVERIFY(!entry->isFlat());
    }
    QPushButton* help = button(&panel, "pbFirmwareUpgradeHelp");
    QCOMPARE(help->parentWidget()->objectName(), QString("wFirmwareUpgrade"));
    QCOMPARE(help->size(), QSize(18, 18));
    QCOMPARE(help->iconSize(), QSize(18, 18));
    QVERIFY(help->text().isEmpty());
}

void TestForMoreUi::helpSignFollowsTheText()
{
    ForMoreUi panel;
    panel.show();
    QVERIFY(QTest::qWaitForWindowExposed(&panel));
    QPushButton* entry = button(&panel, "pbFirmwareUpgrade");
    QPushButton* help = button(&panel, "pbFirmwareUpgradeHelp");
    QCOMPARE(help->geometry(), QRect(helpLeftFor(entry), 16, 18, 18));
    const int englishLeft = help->x();

    // A language whose text is longer moves the sign with the end of the text.
    MarkingTranslator longer({"ForMoreUi"}, QStringLiteral("Aktualisierung der "));
    {
        ScopedTranslator installed(&longer);
        QCOMPARE(entry->text(), QString("Aktualisierung der Firmware Upgrade"));
        QCOMPARE(panel.windowTitle(), QString("Aktualisierung der More"));
        QVERIFY(help->text().isEmpty());
        QCOMPARE(help->geometry(), QRect(helpLeftFor(entry), 16, 18, 18));
        QVERIFY(help->x() > englishLeft);
    }
    QCOMPARE(help->x(), englishLeft);
}

void TestForMoreUi::hoverLeaveRule_data()
{
    QTest::addColumn<QPoint>("oldPos");
    QTest::addColumn<bool>("staysOpen");
    QTest::newRow("back into the More row") << QPoint(0, 20) << true;
    QTest::newRow("second entry") << QPoint(0, 60) << false;
    QTest::newRow("bottom entry") << QPoint(0, 180) << false;
}

void TestForMoreUi::hoverLeaveRule()
{
    QFETCH(QPoint, oldPos);
    QFETCH(bool, staysOpen);
    QWidget row;
    row.setGeometry(100, 300, 300, 49);
    row.show();
    QVERIFY(QTest::qWaitForWindowExposed(&row));
    ForMoreUi panel;
    panel.setParent(&row, Qt::Window | Qt::FramelessWindowHint);
    panel.move(396, 300);
    panel.show();
    QVERIFY(QTest::qWaitForWindowExposed(&panel));

    QHoverEvent leave(QEvent::HoverLeave, QPointF(-1, -1), QPointF(oldPos));
    QCoreApplication::sendEvent(&panel, &leave);
    QCOMPARE(panel.isVisible(), staysOpen);
}

QTEST_MAIN(TestForMoreUi)
#include "tst_formoreui.moc"
