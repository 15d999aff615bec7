// The preset slot button: what it reports, its reset, its name fitting and its language change.
#include "vistrel/mainwindow/PresetPosition.h"

#include <QAction>
#include <QApplication>
#include <QEvent>
#include <QFontMetrics>
#include <QInputDialog>
#include <QLineEdit>
#include <QMenu>
#include <QSignalSpy>
#include <QTimer>
#include <QtTest>

class TestPresetPosition : public QObject
{
    Q_OBJECT

private slots:
    void startsEmpty();
    void clickReportsTriggerOrAdd();
    void menuActions();
    void resetEmptiesTheSlot();
    void fitName_data();
    void fitName();
    void renameDialog_data();
    void renameDialog();
    void renameTypingIsCutAndSaysSo();
    void languageChangeFollowsDefaultNames_data();
    void languageChangeFollowsDefaultNames();
};

void TestPresetPosition::startsEmpty()
{
    PresetPosition p(2, QString(), nullptr);
    QCOMPARE(p.index, 2);
    QCOMPARE(p.text(), QStringLiteral("Add"));
    QVERIFY(!p.used);
    QCOMPARE(p.zoom, 1.0);
    QCOMPARE(p.focusPolicy(), Qt::NoFocus);
    PresetPosition named(0, QStringLiteral("Desk"), nullptr);
    QCOMPARE(named.text(), QStringLiteral("Desk"));
    QCOMPARE(named.name, QStringLiteral("Desk"));
}

void TestPresetPosition::clickReportsTriggerOrAdd()
{
    PresetPosition p(0, QString(), nullptr);
    QSignalSpy spy(&p, &PresetPosition::presetAction);
    p.click();
    p.used = true;
    p.click();
    QCOMPARE(spy.size(), 2);
    QCOMPARE(spy.at(0).at(0).toInt(), int(PresetPosition::ActionAdd));
    QCOMPARE(spy.at(1).at(0).toInt(), int(PresetPosition::ActionTrigger));
}

void TestPresetPosition::menuActions()
{
    PresetPosition p(0, QString(), nullptr);
    QStringList names;
    for (QAction* action : p.presetMenu->actions())
        names << action->objectName() + "=" + action->text();
    QCOMPARE(names,
             (QStringList{"ActionUpdate=Update", "ActionDelete=Delete", "ActionRename=Rename"}));
    QSignalSpy spy(&p, &PresetPosition::presetAction);
    p.presetMenu->actions().at(0)->trigger();
    p.presetMenu->actions().at(1)->trigger();
    QCOMPARE(spy.size(), 2);
    QCOMPARE(spy.at(0).at(0).toInt(), int(PresetPosition::ActionUpdate));
    QCOMPARE(spy.at(1).at(0).toInt(), int(PresetPosition::ActionDelete));
    // An empty slot opens no menu.
    p.showMenu(QPoint(1, 1));
    QVERIFY(!p.presetMenu->isVisible());
}

void TestPresetPosition::resetEmptiesTheSlot()
{
    PresetPosition p(1, QStringLiteral("Desk"), nullptr);
    p.x = 1;
    p.y = 2;
    p.z = 3;
    p.zoom = 1.7;
    p.used = true;
    p.reset();
    QCOMPARE(int(p.x) + int(p.y) + int(p.z), 0);
    QCOMPARE(p.zoom, 1.0);
    QVERIFY(!p.used);
    QCOMPARE(p.name, QStringLiteral("Add"));
    QCOMPARE(p.text(), QStringLiteral("Desk"));  // the caller sets the text
}

void TestPresetPosition::fitName_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("maxWidth");
    QTest::newRow("short") << "Desk" << 136;
    QTest::newRow("long") << QString(60, QLatin1Char('W')) << 136;
    QTest::newRow("narrow limit") << "Window" << 10;
    QTest::newRow("nothing fits") << "W" << 0;
    // Narrow characters: the 47 bytes a preset name may have end it before the width does.
    QTest::newRow("more than 47 bytes") << QString(60, QLatin1Char('i')) << 100000;
    QTest::newRow("two-byte characters") << QString(30, QChar(0x00ED)) << 100000;
    QTest::newRow("emoji, four bytes each") << QStringLiteral("\U0001F600").repeated(15) << 100000;
}

void TestPresetPosition::fitName()
{
    QFETCH(QString, text);
    QFETCH(int, maxWidth);
    const QFontMetrics metrics(QApplication::font());
    const QString fitted = PresetPosition::fitName(text, metrics, maxWidth);
    const auto fits = [&](const QString& t) {
        return metrics.horizontalAdvance(t) <= maxWidth && t.toUtf8().size() <= 47;
    };
    QVERIFY(text.startsWith(fitted));
    QVERIFY(fits(fitted));
    QVERIFY2(fitted.isEmpty() || !fitted.back().isHighSurrogate(), "a character cut in half");
    // The longest prefix that fits: one more character would not.
    if (fitted.size() < text.size()) {
        const int next = text.at(fitted.size()).isHighSurrogate() ? 2 : 1;
        QVERIFY(!fits(text.left(fitted.size() + next)));
    }
}

void TestPresetPosition::renameDialog_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("accept");
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("reports");
    QTest::newRow("accepted") << "Window" << true << "Window" << 1;
    QTest::newRow("cancelled") << "Window" << false << "Desk" << 0;
    QTest::newRow("accepted empty") << "" << true << "Desk" << 0;
    QTest::newRow("accepted blanks") << "    " << true << "Desk" << 0;
    QTest::newRow("blanks around the name dropped") << "  Window \t" << true << "Window" << 1;
}

void TestPresetPosition::renameDialog()
{
    QFETCH(QString, typed);
    QFETCH(bool, accept);
    QFETCH(QString, name);
    QFETCH(int, reports);
    PresetPosition p(0, QStringLiteral("Desk"), nullptr);
    QSignalSpy spy(&p, &PresetPosition::presetAction);
    QString shownAtStart;
    QTimer::singleShot(50, [&] {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            auto* dialog = qobject_cast<QInputDialog*>(widget);
            if (!dialog)
                continue;
            shownAtStart = dialog->textValue();
            dialog->setTextValue(typed);
            accept ? dialog->accept() : dialog->reject();
        }
    });
    p.actionRename();
    QCOMPARE(shownAtStart, QStringLiteral("Desk"));
    QCOMPARE(p.name, name);
    QCOMPARE(p.text(), name);
    QCOMPARE(spy.size(), reports);
    if (reports)
        QCOMPARE(spy.first().first().toInt(), int(PresetPosition::ActionRename));
}

// Typed one character at a time: what no longer fits the slot is taken off again as it is
// typed, the beginning stays whole, and the dialog says that the name was shortened.
void TestPresetPosition::renameTypingIsCutAndSaysSo()
{
    PresetPosition p(0, QStringLiteral("Desk"), nullptr);
    const QString typed = QStringLiteral("Whiteboard and lectern wide shot");
    const QFontMetrics metrics(p.font());
    // The longest beginning of the typed text that fits, found from the short end.
    QString expected;
    for (int n = 1; n <= typed.size(); ++n) {
        if (metrics.horizontalAdvance(typed.left(n)) > PresetPosition::kMaxNameWidth)
            break;
        expected = typed.left(n);
    }
    QVERIFY(expected.size() < typed.size());
    QString shown;
    QString label;
    QTimer::singleShot(0, [&] {
        QTRY_VERIFY(qobject_cast<QInputDialog*>(QApplication::activeModalWidget()));
        auto* dialog = qobject_cast<QInputDialog*>(QApplication::activeModalWidget());
        auto* edit = dialog->findChild<QLineEdit*>();
        edit->clear();
        QTest::keyClicks(edit, typed);
        shown = edit->text();
        label = dialog->labelText();
        dialog->accept();
    });
    p.actionRename();
    QCOMPARE(shown, expected);
    QCOMPARE(label, QStringLiteral("Please input name\nThe name was shortened to fit the button."));
    QCOMPARE(p.name, expected.trimmed());
    QCOMPARE(p.renamedFrom, QStringLiteral("Desk"));
}

void TestPresetPosition::languageChangeFollowsDefaultNames_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("after");
    QTest::newRow("german default name") << "Voreingestellter 2"
                                         << "Preset Location 2";
    QTest::newRow("typed name") << "Desk"
                                << "Desk";
    QTest::newRow("typed name beginning as a default name")
        << QString::fromUtf8("Posici\u00f3n de la mesa")
        << QString::fromUtf8("Posici\u00f3n de la mesa");
}

void TestPresetPosition::languageChangeFollowsDefaultNames()
{
    QFETCH(QString, text);
    QFETCH(QString, after);
    PresetPosition p(1, text, nullptr);
    QEvent change(QEvent::LanguageChange);
    QApplication::sendEvent(&p, &change);
    QCOMPARE(p.text(), after);
    QCOMPARE(p.name, after);
}

QTEST_MAIN(TestPresetPosition)
#include "tst_presetposition.moc"
