// The windows on a 1366 x 768 screen, the smallest they are made for, in German, the widest of
// the six languages: every window and dialog lies wholly inside the screen's available area
// with its answers in sight, and the settings panel stands beside the main window without
// covering it, also after the window moved.
#include "tests/vistrel/mainwindow/MainWindowRig.h"

#include "uicomm/MsgInfoUi.h"
#include "vistrel/dialogs/GimbalCtrlPanel.h"
#include "vistrel/dialogs/ZoomCtrlPanel.h"
#include "vistrel/imagesettings/CamSettings.h"
#include "vistrel/mainwindow/MainUserUi.h"
#include "vistrel/mainwindow/SettingsPanelHost.h"
#include "vistrel/settings/HotKeyList.h"
#include "vistrel/settings/SystemSettingUi.h"

#include <QApplication>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QtTest>

using namespace vexa::pc;

namespace {

constexpr int kGerman = 4;

QRect available()
{
    return QGuiApplication::primaryScreen()->availableGeometry();
}

// The window's frame, and each named button of it, lie inside the available area.
QString outsideTheScreen(QWidget* window, const QStringList& buttons)
{
    if (!available().contains(window->frameGeometry())) {
        return QStringLiteral("%1 at %2,%3 %4x%5")
            .arg(window->objectName())
            .arg(window->frameGeometry().x())
            .arg(window->frameGeometry().y())
            .arg(window->frameGeometry().width())
            .arg(window->frameGeometry().height());
    }
    for (const QString& name : buttons) {
        auto* button = window->findChild<QPushButton*>(name);
        if (!button)
            return name + QStringLiteral(" missing");
        const QRect onScreen(button->mapToGlobal(QPoint(0, 0)), button->size());
        if (!available().contains(onScreen) || !button->isVisible())
            return name + QStringLiteral(" out of sight");
    }
    return QString();
}

// What is out of sight of a shown window once it has been placed, or an empty text; a window
// that stays out of sight is reported after the wait.
QString placementProblem(QWidget* window, const QStringList& buttons)
{
    const auto outside = [&] { return outsideTheScreen(window, buttons); };
    return QTest::qWaitFor([&] { return outside().isEmpty(); }, 5000) ? QString() : outside();
}

// Runs `open`, which shows a dialog with a loop of its own; while it runs, checks where the
// dialog is and presses `endButton`. The problem found, or an empty text.
QString checkModal(QWidget* dialog, const QStringList& buttons, const char* endButton,
                   const std::function<void()>& open)
{
    QString problem = QStringLiteral("never shown");
    QTimer::singleShot(0, dialog, [&] {
        if (!QTest::qWaitFor([&] { return dialog->isVisible(); }, 5000))
            return;
        problem = placementProblem(dialog, buttons);
        dialog->findChild<QPushButton*>(QString::fromLatin1(endButton))->click();
    });
    open();
    return problem;
}

}  // namespace

class TestSmallScreen : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();

    void settingsPanelBesideTheWindow();
    void imageSettingsFit_data();
    void imageSettingsFit();
    void panelDialogsFit();
    void messageBoxStaysOnTheScreen();

private:
    MainUserUi& window() { return m_rig->window(); }
    SystemSettingUi* panel() { return window().settingsPanel->panel(); }

    test::MainWindowRig* m_rig = nullptr;
};

void TestSmallScreen::initTestCase()
{
    QCOMPARE(QGuiApplication::primaryScreen()->geometry().size(), QSize(1366, 768));
    m_rig = &test::MainWindowRig::instance();
    QVERIFY(m_rig->clear());
    window().onChangeLanguage(kGerman);
    QCoreApplication::processEvents();
    window().show();
    QVERIFY(QTest::qWaitForWindowExposed(&window()));
}

void TestSmallScreen::cleanupTestCase()
{
    if (!m_rig)
        return;
    window().onChangeLanguage(0);
    m_rig->clear();
    m_rig->stop();
}

// The window starts centred: neither side has room for the panel, so the window moves over.
void TestSmallScreen::settingsPanelBesideTheWindow()
{
    window().on_pbSystemSetting_clicked();
    QVERIFY(QTest::qWaitForWindowExposed(panel()));
    const auto beside = [this] {
        const QRect w = window().frameGeometry();
        const QRect p = panel()->frameGeometry();
        return !w.intersects(p) && available().contains(w) && available().contains(p)
               && p.top() == w.top() && (p.left() == w.right() + 1 || p.right() + 1 == w.left());
    };
    QTRY_VERIFY2(beside(), qPrintable(QStringLiteral("window %1, panel %2")
                                          .arg(window().frameGeometry().x())
                                          .arg(panel()->frameGeometry().x())));

    const QPoint moved = window().pos() + QPoint(-40, 30);
    window().move(moved);
    QTRY_COMPARE(window().pos(), moved);
    QTRY_VERIFY(beside());
    window().on_pbCameraCtrl_clicked();
}

void TestSmallScreen::imageSettingsFit_data()
{
    QTest::addColumn<QString>("model");
    for (const char* model : {"vuro", "vuro4k", "sela", "sela4k"})
        QTest::newRow(model) << model;
}

// The 4K models' dialog is designed 870 px tall: here it takes the room there is and scrolls.
void TestSmallScreen::imageSettingsFit()
{
    QFETCH(QString, model);
    const QString sn = test::uniqueSerial("FIT");
    m_rig->attach(model, sn);
    QVERIFY(m_rig->waitForBound(1) || m_rig->waitForBound(2));
    CamSettings dialog(sn, nullptr);
    const QString problem = checkModal(&dialog,
                                       {QStringLiteral("pbCancel"), QStringLiteral("pbDone")},
                                       "pbDone", [&] { dialog.exec(); });
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
    QVERIFY(m_rig->clear());
}

void TestSmallScreen::panelDialogsFit()
{
    const QString sn = test::uniqueSerial("DLG");
    m_rig->attach(QStringLiteral("vuro4k"), sn);
    QVERIFY(m_rig->waitForBound(1));
    window().on_pbSystemSetting_clicked();
    QVERIFY(QTest::qWaitForWindowExposed(panel()));

    QString problem = checkModal(
        panel()->dialogs().gestureZoom(),
        {QStringLiteral("pbZoomCancel"), QStringLiteral("pbZoomDone")}, "pbZoomCancel",
        [&] { panel()->findChild<QPushButton*>("pbGestureCtrlZoomFactor")->click(); });
    QVERIFY2(problem.isEmpty(), qPrintable("gesture zoom: " + problem));
    problem = checkModal(panel()->dialogs().initPosition(),
                         {QStringLiteral("pbInitPosCancel"), QStringLiteral("pbInitPosDone")},
                         "pbInitPosCancel",
                         [&] { panel()->findChild<QPushButton*>("pbInitPosition")->click(); });
    QVERIFY2(problem.isEmpty(), qPrintable("initial position: " + problem));

    // The panel's own list, a window without parent.
    HotKeyList* list = nullptr;
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (auto* found = qobject_cast<HotKeyList*>(top))
            list = found;
    }
    QVERIFY(list);
    panel()->findChild<QPushButton*>("pbHotkeysHelp")->click();
    QVERIFY(QTest::qWaitForWindowExposed(list));
    problem = placementProblem(list, {});
    list->close();
    QVERIFY2(problem.isEmpty(), qPrintable("hot-key list: " + problem));
    window().on_pbCameraCtrl_clicked();
    QVERIFY(m_rig->clear());
}

// A box centred on a window near the screen's edge stays on the screen.
void TestSmallScreen::messageBoxStaysOnTheScreen()
{
    window().move(available().right() - 300, available().top() + 40);
    QTRY_VERIFY(window().x() > 1000);
    MsgInfoUi box(QStringLiteral("Hinweis"),
                  QStringLiteral("Wirklich auf Werkseinstellungen zuruecksetzen?"), &window());
    box.addButton(QMessageBox::No);
    const QString problem = checkModal(&box, {QStringLiteral("pbYes"), QStringLiteral("pbNo")},
                                       "pbNo", [&] { box.exec(); });
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
}

QTEST_MAIN(TestSmallScreen)
#include "tst_smallscreen.moc"
