// The hot-key list: its rows, its width by interface language and its read-only table.
#include "comm/GlobalParams.h"
#include "tests/support/TestSupport.h"
#include "tests/vistrel/MarkingTranslator.h"
#include "vistrel/settings/HotKeyList.h"

#include <QEvent>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>
#include <QTableWidget>
#include <QtTest>

using vexa::pc::GlobalParams;
using vexa::pc::test::MarkingTranslator;
using vexa::pc::test::ScopedTranslator;

namespace {

QTableWidget* table(HotKeyList& list)
{
    return list.findChild<QTableWidget*>("tbHotkeyList");
}

QStringList column(QTableWidget* t, int c)
{
    QStringList texts;
    for (int row = 0; row < t->rowCount(); ++row)
        texts << t->item(row, c)->text();
    return texts;
}

const QStringList kKeys{"Ctrl+Shift+Z", "Alt+1",     "Alt+2", "Alt+3", "Alt+4",  "Alt+R",
                        "Alt+L",        "Alt+I",     "Alt+O", "Alt+J", "Alt+K",  "Alt+Q",
                        "Alt+W",        "Alt+E",     "Alt+G", "Alt+H", "Alt+UP", "Alt+DOWN",
                        "Alt+LEFT",     "Alt+RIGHT", "Alt+T"};

const QStringList kActions{"Global/Local shortcut switch",
                           "Device 1",
                           "Device 2",
                           "Device 3",
                           "Device 4",
                           "Gimbal reset",
                           "AI lock/unlock",
                           "Zoom in",
                           "Zoom out",
                           "Zoom max",
                           "Zoom min",
                           "Trigger preset position 1",
                           "Trigger preset position 2",
                           "Trigger preset position 3",
                           "Activate/Deactivate Gesture Control-Locked Target",
                           "Activate/Deactivate Gesture Control-Zoom",
                           "Gimbal move up",
                           "Gimbal move down",
                           "Gimbal move left",
                           "Gimbal move right",
                           "Device Sleep/Resume"};

void sendLanguageChange(QWidget& w)
{
    QEvent change(QEvent::LanguageChange);
    QCoreApplication::sendEvent(&w, &change);
}

}  // namespace

class TestHotKeyList : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { vexa::pc::test::useTemporaryDataFolder(); }
    void cleanup() { GlobalParams::get().language_type = -1; }
    void rows();
    void form();
    void widthFollowsTheLanguage_data();
    void widthFollowsTheLanguage();
    void languageChangeRelabelsActionsOnly();
    void clicksSelectAndEditNothing();
};

void TestHotKeyList::rows()
{
    HotKeyList list;
    QTableWidget* t = table(list);
    QCOMPARE(t->rowCount(), 21);
    QCOMPARE(t->columnCount(), 3);
    QCOMPARE(column(t, 0), kKeys);
    QCOMPARE(column(t, 1), QStringList(QVector<QString>(21, "---").toList()));
    QCOMPARE(column(t, 2), kActions);
    // Every entry readable: the "Device 1" row is as high as the others.
    for (int row = 0; row < t->rowCount(); ++row)
        QCOMPARE(t->rowHeight(row), t->rowHeight(0));
}

void TestHotKeyList::form()
{
    HotKeyList list;
    QCOMPARE(list.size(), QSize(700, 750));
    QCOMPARE(list.minimumSize(), QSize(500, 750));
    QCOMPARE(list.maximumSize(), QSize(1000, 750));
    QCOMPARE(list.windowTitle(), QString("Hotkeys List"));
    QVERIFY(list.windowFlags() & Qt::Dialog);
    QCOMPARE(list.windowModality(), Qt::ApplicationModal);
    auto* title = list.findChild<QLabel*>("lbHotkeyTitle");
    QCOMPARE(title->text(), QString("Hotkeys List"));
    QCOMPARE(title->font().pixelSize(), 24);
    QTableWidget* t = table(list);
    QCOMPARE(t->font().pixelSize(), 15);
    QCOMPARE(t->columnWidth(0), 135);
    QCOMPARE(t->columnWidth(1), 50);
    QCOMPARE(t->horizontalHeader()->sectionResizeMode(2), QHeaderView::Stretch);
    QVERIFY(t->horizontalHeader()->isHidden());
    QVERIFY(t->verticalHeader()->isHidden());
    QVERIFY(!t->showGrid());
    QCOMPARE(t->focusPolicy(), Qt::NoFocus);
    // Fitted to a low screen the list scrolls: with the settings panel's thin bar.
    QCOMPARE(t->verticalScrollBar()->sizeHint().width(), 6);
}

void TestHotKeyList::widthFollowsTheLanguage_data()
{
    QTest::addColumn<int>("language");
    QTest::addColumn<int>("width");
    QTest::newRow("English") << 0 << 700;
    QTest::newRow("Simplified Chinese, below the minimum") << 1 << 470;
    QTest::newRow("Traditional Chinese") << 2 << 470;
    QTest::newRow("Japanese") << 3 << 640;
    QTest::newRow("German") << 4 << 610;
    QTest::newRow("Spanish") << 5 << 680;
    QTest::newRow("unknown") << 6 << 470;
    QTest::newRow("unset") << -1 << 470;
}

void TestHotKeyList::widthFollowsTheLanguage()
{
    QFETCH(int, language);
    QFETCH(int, width);
    HotKeyList list;
    list.show();
    QVERIFY(QTest::qWaitForWindowExposed(&list));
    GlobalParams::get().language_type = language;
    sendLanguageChange(list);
    QCOMPARE(list.width(), width);
    QCOMPARE(list.minimumWidth(), width);
    QCOMPARE(list.maximumWidth(), width);
}

void TestHotKeyList::languageChangeRelabelsActionsOnly()
{
    HotKeyList list;
    list.show();
    QVERIFY(QTest::qWaitForWindowExposed(&list));
    QTableWidget* t = table(list);
    t->setSortingEnabled(true);
    GlobalParams::get().language_type = 3;
    MarkingTranslator translator({"HotKeyList"});
    {
        ScopedTranslator installed(&translator);
        QCOMPARE(list.windowTitle(), QString("T:Hotkeys List"));
        QCOMPARE(list.findChild<QLabel*>("lbHotkeyTitle")->text(), QString("T:Hotkeys List"));
        QStringList marked;
        for (const QString& action : kActions)
            marked << translator.marked(action);
        // Sorting was off while the texts changed: the rows stay in their order.
        QCOMPARE(column(t, 2), marked);
        QCOMPARE(column(t, 0), kKeys);
        QCOMPARE(column(t, 1), QStringList(QVector<QString>(21, "---").toList()));
        QVERIFY(t->isSortingEnabled());
        QCOMPARE(list.width(), 640);
    }
    QCOMPARE(column(t, 2), kActions);
}

void TestHotKeyList::clicksSelectAndEditNothing()
{
    HotKeyList list;
    list.show();
    QVERIFY(QTest::qWaitForWindowExposed(&list));
    QTableWidget* t = table(list);
    const QRect cell = t->visualItemRect(t->item(3, 2));
    QTest::mouseClick(t->viewport(), Qt::LeftButton, {}, cell.center());
    QTest::mouseDClick(t->viewport(), Qt::LeftButton, {}, cell.center());
    QVERIFY(t->selectedItems().isEmpty());
    QCOMPARE(t->selectionMode(), QAbstractItemView::NoSelection);
    QCOMPARE(t->editTriggers(), QAbstractItemView::NoEditTriggers);
    QVERIFY(!t->findChild<QLineEdit*>());
    QCOMPARE(t->item(3, 2)->text(), kActions.at(3));
}

QTEST_MAIN(TestHotKeyList)
#include "tst_hotkeylist.moc"
