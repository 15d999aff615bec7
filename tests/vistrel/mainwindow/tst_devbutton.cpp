#include "tests/support/TestSupport.h"
#include "tests/uicomm/UiTestSupport.h"
#include "vistrel/mainwindow/DevButton.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QInputDialog>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

using vexa::pc::GlobalParams;

class TestDevButton : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void newButtonShowsItsNumberInItsPlace_data();
    void newButtonShowsItsNumberInItsPlace();
    void renumberingMovesTheButton();
    void clickReportsOnlyAnotherCamera_data();
    void clickReportsOnlyAnotherCamera();
    void unknownLooksAreIgnored();
    void namesAreCutToTheButton_data();
    void namesAreCutToTheButton();
    void renameStoresTheNameAndReportsIt();
    void renameTypingIsCutAsTheUserTypes();
    void aCutNameSaysSoWhileTyping();
    void blankNameCannotBeConfirmed();
    void renameDropsSurroundingBlanks();
    void cancelledOrEmptyRenameChangesNothing_data();
    void cancelledOrEmptyRenameChangesNothing();
    void placeholderRenameChangesOnlyTheButton();
    void contextMenuOffersRename();
    void buttonGoneWhileRenaming();
    void languageChangeRetextsTheMenu();

private:
    // Answers the rename dialog once it is up: types `text` (after clearing) and accepts, or
    // cancels when `accept` is false. Returns false when no dialog came.
    static void answerRename(const QString& text, bool accept, bool* seen);
};

namespace {

QFontMetrics buttonMetrics(DevButton& button)
{
    button.ensurePolished();
    return button.fontMetrics();
}

bool fits(const QString& text, const QFontMetrics& metrics)
{
    return metrics.horizontalAdvance(text) <= 40 || text.toLocal8Bit().size() < 5;
}

// The longest leading part of `name`, in whole characters, that fits the rule; found from the
// short end, independently of the cutting loop.
QString longestFittingPrefix(const QString& name, const QFontMetrics& metrics)
{
    const QVector<uint> characters = name.toUcs4();
    QString best;
    for (int n = 0; n <= characters.size(); ++n) {
        const QString prefix = QString::fromUcs4(characters.constData(), n);
        if (!fits(prefix, metrics))
            break;
        best = prefix;
    }
    return best;
}

GlobalParams::DevInfo registered(const QString& name, const QString& sn)
{
    GlobalParams::get().addOneDevInfo(name, sn);
    return GlobalParams::get().getDevInfo(sn);
}

}  // namespace

void TestDevButton::initTestCase()
{
    vexa::pc::test::useTemporaryDataFolder();
}

// Polls without waiting: the dialog runs its own loop, and may come only once the events
// queued before it (a menu's activation) are through.
void TestDevButton::answerRename(const QString& text, bool accept, bool* seen)
{
    auto* poll = new QTimer;
    QObject::connect(poll, &QTimer::timeout, [poll, text, accept, seen] {
        auto* dialog = qobject_cast<QInputDialog*>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        poll->stop();
        poll->deleteLater();
        *seen = true;
        QCOMPARE(dialog->windowTitle(), QStringLiteral("Rename"));
        QCOMPARE(dialog->labelText(), QStringLiteral("Please input name"));
        dialog->setTextValue(text);
        if (accept)
            dialog->accept();
        else
            dialog->reject();
    });
    poll->start(10);
}

void TestDevButton::newButtonShowsItsNumberInItsPlace_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QRect>("geometry");
    QTest::newRow("first") << 0 << "1" << QRect(20, 70, 60, 60);
    QTest::newRow("third") << 2 << "3" << QRect(180, 70, 60, 60);
    QTest::newRow("fourth") << 3 << "4" << QRect(260, 70, 60, 60);
}

void TestDevButton::newButtonShowsItsNumberInItsPlace()
{
    QFETCH(int, index);
    QFETCH(QString, text);
    QFETCH(QRect, geometry);
    QWidget panel;
    DevButton button(index, &panel);
    QCOMPARE(button.text(), text);
    QCOMPARE(button.geometry(), geometry);
    QCOMPARE(button.focusPolicy(), Qt::NoFocus);
    QCOMPARE(button.styleSheet(), DevButton::styleSheetOf(DevButton::BtnStyleNone));
    QVERIFY(!button.bound);
    QVERIFY(!button.selected);
}

void TestDevButton::renumberingMovesTheButton()
{
    QWidget panel;
    DevButton button(3, &panel);
    button.setText(QStringLiteral("Desk"));
    button.modifyIndex(1);
    QCOMPARE(button.index, 1);
    QCOMPARE(button.geometry(), QRect(100, 70, 60, 60));
    QCOMPARE(button.text(), QStringLiteral("Desk"));

    DevButton::setFirstGeometry(QRect(10, 5, 60, 60));
    button.refreshGeometry();
    QCOMPARE(button.geometry(), QRect(90, 5, 60, 60));
    DevButton::setFirstGeometry(QRect(20, 70, 60, 60));
}

void TestDevButton::clickReportsOnlyAnotherCamera_data()
{
    QTest::addColumn<bool>("bound");
    QTest::addColumn<bool>("selected");
    QTest::addColumn<bool>("reported");
    QTest::addColumn<int>("look");
    QTest::newRow("placeholder") << false << false << true << int(DevButton::BtnStyleNone);
    QTest::newRow("another camera") << true << false << true << int(DevButton::BtnStyleSelected);
    QTest::newRow("the current camera")
        << true << true << false << int(DevButton::BtnStyleSelected);
}

void TestDevButton::clickReportsOnlyAnotherCamera()
{
    QFETCH(bool, bound);
    QFETCH(bool, selected);
    QFETCH(bool, reported);
    QFETCH(int, look);
    QWidget panel;
    DevButton button(1, &panel);
    panel.show();
    button.bound = bound;
    button.selected = selected;
    button.setBtnStyle(DevButton::BtnStyleNormal);
    QSignalSpy spy(&button, &DevButton::devBtnSelected);
    QTest::mouseClick(&button, Qt::LeftButton);
    QCOMPARE(spy.count(), reported ? 1 : 0);
    if (reported)
        QCOMPARE(spy.at(0).at(0).value<DevButton*>(), &button);
    QCOMPARE(button.styleSheet(), DevButton::styleSheetOf(look));
}

void TestDevButton::unknownLooksAreIgnored()
{
    DevButton button(0, nullptr);
    button.setBtnStyle(DevButton::BtnStyleNormal);
    button.setBtnStyle(3);
    button.setBtnStyle(-1);
    QCOMPARE(button.styleSheet(), DevButton::styleSheetOf(DevButton::BtnStyleNormal));
    QVERIFY(DevButton::styleSheetOf(1).contains(QLatin1String("rgb(230, 0, 51)")));
    QVERIFY(DevButton::styleSheetOf(1).contains(QLatin1String("rgb(221, 34, 34)")));
    QVERIFY(DevButton::styleSheetOf(2).contains(QLatin1String("rgb(20, 20, 20)")));
    QVERIFY(DevButton::styleSheetOf(0).contains(QLatin1String("rgb(50, 50, 50)")));
}

void TestDevButton::namesAreCutToTheButton_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("short") << "Desk";
    QTest::newRow("long") << "Conference room";
    QTest::newRow("four wide letters are never cut") << "WWWW";
    QTest::newRow("CJK characters, three bytes each") << QStringLiteral("会议室摄像头");
    QTest::newRow("emoji go as whole characters")
        << QStringLiteral("\U0001F600\U0001F600\U0001F600\U0001F600");
}

void TestDevButton::namesAreCutToTheButton()
{
    QFETCH(QString, name);
    DevButton button(0, nullptr);
    const QFontMetrics metrics = buttonMetrics(button);
    const QString cut = DevButton::fittedName(name, metrics);
    QCOMPARE(cut, longestFittingPrefix(name, metrics));
    QVERIFY(name.startsWith(cut));
    QVERIFY(!cut.isEmpty());
    QVERIFY2(!cut.back().isHighSurrogate(), "a character was cut in half");
    if (QTest::currentDataTag() == QLatin1String("four wide letters are never cut")) {
        QVERIFY(metrics.horizontalAdvance(name) > 40);
        QCOMPARE(cut, name);
    }
    if (QTest::currentDataTag() == QLatin1String("long"))
        QVERIFY(cut.size() < name.size());
}

void TestDevButton::renameStoresTheNameAndReportsIt()
{
    QWidget panel;
    DevButton button(0, &panel);
    button.setDevInfo(registered(QStringLiteral("1"), QStringLiteral("SN-RENAME")));
    QSignalSpy spy(&button, &DevButton::devBtnNameChanged);
    bool seen = false;
    answerRename(QStringLiteral("Lab"), true, &seen);
    button.actionRename();
    QVERIFY(seen);
    QCOMPARE(spy.count(), 1);
    QCOMPARE(spy.at(0).at(0).value<DevButton*>(), &button);
    QCOMPARE(button.text(), QStringLiteral("Lab"));
    QCOMPARE(button.devInfo.dev_name, QStringLiteral("Lab"));
    QCOMPARE(GlobalParams::get().getDevInfo(QStringLiteral("SN-RENAME")).dev_name,
             QStringLiteral("Lab"));
}

void TestDevButton::renameTypingIsCutAsTheUserTypes()
{
    DevButton button(0, nullptr);
    button.setDevInfo(registered(QStringLiteral("2"), QStringLiteral("SN-TYPED")));
    const QString typed = QStringLiteral("Conference room");
    // Typed one character at a time: once a character did not fit, none typed behind it is
    // taken, however narrow.
    const QString expected = longestFittingPrefix(typed, buttonMetrics(button));
    QString shownWhileTyping;
    QTimer::singleShot(0, [&] {
        QTRY_VERIFY(qobject_cast<QInputDialog*>(QApplication::activeModalWidget()));
        auto* dialog = qobject_cast<QInputDialog*>(QApplication::activeModalWidget());
        auto* edit = dialog->findChild<QLineEdit*>();
        QCOMPARE(edit->text(), QStringLiteral("2"));
        edit->clear();
        QTest::keyClicks(edit, typed);
        shownWhileTyping = edit->text();
        dialog->accept();
    });
    button.actionRename();
    QCOMPARE(shownWhileTyping, expected);
    // A blank the cut left at the end is dropped with the name.
    QCOMPARE(button.text(), expected.trimmed());
    QCOMPARE(GlobalParams::get().getDevInfo(QStringLiteral("SN-TYPED")).dev_name,
             expected.trimmed());
}

// The dialog tells the user that what was typed did not fit, and stops telling once it fits.
void TestDevButton::aCutNameSaysSoWhileTyping()
{
    DevButton button(0, nullptr);
    button.setDevInfo(registered(QStringLiteral("4"), QStringLiteral("SN-HINT")));
    const QString hint =
        QStringLiteral("Please input name\nThe name was shortened to fit the button.");
    QString labelAfterCut;
    QString labelAfterDelete;
    QTimer::singleShot(0, [&] {
        QTRY_VERIFY(qobject_cast<QInputDialog*>(QApplication::activeModalWidget()));
        auto* dialog = qobject_cast<QInputDialog*>(QApplication::activeModalWidget());
        auto* edit = dialog->findChild<QLineEdit*>();
        edit->clear();
        QTest::keyClicks(edit, QStringLiteral("Conference room"));
        labelAfterCut = dialog->labelText();
        QTest::keyClick(edit, Qt::Key_Backspace);
        labelAfterDelete = dialog->labelText();
        dialog->reject();
    });
    button.actionRename();
    QCOMPARE(labelAfterCut, hint);
    QCOMPARE(labelAfterDelete, QStringLiteral("Please input name"));
}

// OK stays unavailable while the name is empty or blank.
void TestDevButton::blankNameCannotBeConfirmed()
{
    DevButton button(0, nullptr);
    button.setDevInfo(registered(QStringLiteral("5"), QStringLiteral("SN-BLANK")));
    QList<bool> okEnabled;
    QTimer::singleShot(0, [&] {
        QTRY_VERIFY(qobject_cast<QInputDialog*>(QApplication::activeModalWidget()));
        auto* dialog = qobject_cast<QInputDialog*>(QApplication::activeModalWidget());
        QPushButton* ok = dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok);
        auto* edit = dialog->findChild<QLineEdit*>();
        okEnabled << ok->isEnabled();
        edit->clear();
        okEnabled << ok->isEnabled();
        QTest::keyClicks(edit, QStringLiteral("  "));
        okEnabled << ok->isEnabled();
        QTest::keyClicks(edit, QStringLiteral("B"));
        okEnabled << ok->isEnabled();
        dialog->reject();
    });
    button.actionRename();
    QCOMPARE(okEnabled, (QList<bool>{true, false, false, true}));
}

void TestDevButton::renameDropsSurroundingBlanks()
{
    DevButton button(0, nullptr);
    button.setDevInfo(registered(QStringLiteral("6"), QStringLiteral("SN-TRIM")));
    bool seen = false;
    answerRename(QStringLiteral("  Lab "), true, &seen);
    button.actionRename();
    QVERIFY(seen);
    QCOMPARE(button.text(), QStringLiteral("Lab"));
    QCOMPARE(GlobalParams::get().getDevInfo(QStringLiteral("SN-TRIM")).dev_name,
             QStringLiteral("Lab"));
}

void TestDevButton::cancelledOrEmptyRenameChangesNothing_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("accept");
    QTest::newRow("cancelled") << "Lab" << false;
    QTest::newRow("empty") << "" << true;
    QTest::newRow("blanks") << "   " << true;
    QTest::newRow("tab and blanks") << " \t  " << true;
}

void TestDevButton::cancelledOrEmptyRenameChangesNothing()
{
    QFETCH(QString, text);
    QFETCH(bool, accept);
    DevButton button(0, nullptr);
    button.setDevInfo(registered(QStringLiteral("3"), QStringLiteral("SN-KEPT")));
    button.setText(QStringLiteral("3"));
    QSignalSpy spy(&button, &DevButton::devBtnNameChanged);
    bool seen = false;
    answerRename(text, accept, &seen);
    button.actionRename();
    QVERIFY(seen);
    QCOMPARE(spy.count(), 0);
    QCOMPARE(button.text(), QStringLiteral("3"));
    QCOMPARE(GlobalParams::get().getDevInfo(QStringLiteral("SN-KEPT")).dev_name,
             QStringLiteral("3"));
}

void TestDevButton::placeholderRenameChangesOnlyTheButton()
{
    DevButton button(0, nullptr);
    button.setText(QStringLiteral("None"));
    QSignalSpy spy(&button, &DevButton::devBtnNameChanged);
    bool seen = false;
    answerRename(QStringLiteral("Hall"), true, &seen);
    button.actionRename();
    QCOMPARE(button.text(), QStringLiteral("Hall"));
    QCOMPARE(spy.count(), 1);
    QVERIFY(GlobalParams::get().getDevInfo(QString()).dev_sn.isEmpty());
}

void TestDevButton::contextMenuOffersRename()
{
    QWidget panel;
    DevButton button(0, &panel);
    panel.show();
    emit button.customContextMenuRequested(QPoint(30, 30));
    auto* menu = button.findChild<QMenu*>();
    QVERIFY(menu);
    QTRY_VERIFY(menu->isVisible());
    QCOMPARE(menu->actions().size(), 1);
    QCOMPARE(menu->actions().at(0)->text(), QStringLiteral("Rename"));
    QCOMPARE(menu->actions().at(0)->objectName(), QStringLiteral("ActionRename"));
    menu->hide();

    bool seen = false;
    answerRename(QStringLiteral("Hall"), false, &seen);
    // The dialog opens once the menu's activation is over.
    menu->actions().at(0)->trigger();
    QTRY_VERIFY(seen);
}

// The window deletes a button when its camera leaves, also while the button's rename dialog
// is open: the dialog closes with it, and its loop returns to a call that touches nothing of
// the button.
void TestDevButton::buttonGoneWhileRenaming()
{
    QWidget panel;
    auto* button = new DevButton(0, &panel);
    button->setDevInfo(registered(QStringLiteral("1"), QStringLiteral("SN-GONE")));
    QSignalSpy renamed(button, &DevButton::devBtnNameChanged);
    bool seen = false;
    bool stayedOpen = false;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        QPointer<QInputDialog> dialog =
            qobject_cast<QInputDialog*>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        poll.stop();
        seen = true;
        dialog->setTextValue(QStringLiteral("Gone"));
        delete button;
        QCoreApplication::processEvents();
        stayedOpen = dialog && dialog->isVisible();
        // Leave by Cancel, the one way out that touched nothing of the button before.
        if (stayedOpen)
            dialog->reject();
    });
    poll.start(10);
    button->findChild<QMenu*>()->actions().at(0)->trigger();
    QTRY_VERIFY(seen);
    QVERIFY(!stayedOpen);
    QCOMPARE(renamed.count(), 0);
    QCOMPARE(GlobalParams::get().getDevInfo(QStringLiteral("SN-GONE")).dev_name,
             QStringLiteral("1"));
}

void TestDevButton::languageChangeRetextsTheMenu()
{
    DevButton button(0, nullptr);
    QAction* rename = button.findChild<QMenu*>()->actions().at(0);
    rename->setText(QStringLiteral("Umbenennen"));
    QEvent change(QEvent::LanguageChange);
    QCoreApplication::sendEvent(&button, &change);
    QCOMPARE(rename->text(), QStringLiteral("Rename"));
}

QTEST_MAIN(TestDevButton)
#include "tst_devbutton.moc"
