// Runs on a real X server (xvfb): shows every common dialog and small widget over a backdrop
// of a known colour, photographs the screen and checks what only the real window system shows
// (cut corners, painted backgrounds, legible text). The photographs are kept in
// <build>/tests/screens/ for a human to look at.

#include "tests/support/TestSupport.h"
#include "tests/uicomm/UiTestSupport.h"
#include "uicomm/DownloadProgress.h"
#include "uicomm/MsgInfoUi.h"
#include "uicomm/MsgProgressUi.h"
#include "uicomm/RSlider.h"
#include "uicomm/UpgradeProgress.h"
#include "uicomm/UvcUpgradeProgress.h"
#include "uvc/upgrade/ProgressCodes.h"
#include "vistrel/mainwindow/DevButton.h"
#include "vistrel/mainwindow/DevSleep.h"
#include "vistrel/widgets/DirectionHandler.h"

#include <QApplication>
#include <QDir>
#include <QInputDialog>
#include <QLabel>
#include <QScreen>
#include <QTest>
#include <QTimer>

#include <memory>

class TestWidgetLooks : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();
    void messageBoxHasRoundCornersAndItsColours();
    void progressDialogs_data();
    void progressDialogs();
    void controlPanelWidgets();
    void renameDialogIsReadable();
    void sleepOverlayDimsTheWindow();

private:
    static const QColor kBackdrop;

    QWidget* backdrop = nullptr;
    QString shotDir;

    QImage photograph(QWidget* window, const QString& name);
};

const QColor TestWidgetLooks::kBackdrop(255, 0, 255);

namespace {

// Colours within a small distance: the window system may dither nothing, but antialiased
// edges and font rendering are not exact.
bool similar(const QColor& a, const QColor& b, int tolerance = 6)
{
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance
           && std::abs(a.blue() - b.blue()) <= tolerance;
}

QString name(const QColor& c)
{
    return c.name();
}

// Share of the pixels of `area` far from `background`: text and icons drawn on it.
double inkShare(const QImage& image, const QRect& area, const QColor& background)
{
    int ink = 0;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            if (!similar(image.pixelColor(x, y), background, 40))
                ++ink;
        }
    }
    return double(ink) / (area.width() * area.height());
}

// A dark panel like the main window's control area.
QWidget* darkPanel(QWidget* parent, const QRect& geometry)
{
    auto* panel = new QWidget(parent);
    panel->setObjectName(QStringLiteral("panel"));
    panel->setStyleSheet(QStringLiteral("QWidget#panel { background-color: rgb(20, 20, 20); }"));
    panel->setGeometry(geometry);
    return panel;
}

}  // namespace

void TestWidgetLooks::initTestCase()
{
    vexa::pc::test::useTemporaryDataFolder();
    shotDir = vexa::pc::test::binaryDir() + QStringLiteral("/tests/screens");
    QDir().mkpath(shotDir);
    backdrop = new QWidget;
    backdrop->setWindowFlags(Qt::FramelessWindowHint);
    backdrop->setStyleSheet(QStringLiteral("background-color: %1;").arg(kBackdrop.name()));
    backdrop->setGeometry(QGuiApplication::primaryScreen()->geometry());
    backdrop->show();
    QVERIFY(QTest::qWaitForWindowExposed(backdrop));
}

void TestWidgetLooks::cleanup()
{
    QTest::qWait(50);
}

QImage TestWidgetLooks::photograph(QWidget* window, const QString& file)
{
    window->raise();
    window->activateWindow();
    if (!QTest::qWaitForWindowExposed(window))
        return QImage();
    const QRect area = window->frameGeometry().adjusted(-8, -8, 8, 8);
    const QPoint middle(area.width() / 2, area.height() / 2);
    // The window system has drawn the window once its middle no longer shows the backdrop and
    // two photographs in a row agree.
    QImage image;
    QImage previous;
    const bool drawn = QTest::qWaitFor(
        [&] {
            previous = image;
            image = QGuiApplication::primaryScreen()->grabWindow(0).toImage().copy(area);
            return !similar(image.pixelColor(middle), kBackdrop) && image == previous;
        },
        10000);
    image.save(shotDir + QLatin1Char('/') + file);
    return drawn ? image : QImage();
}

void TestWidgetLooks::messageBoxHasRoundCornersAndItsColours()
{
    QWidget parent;
    parent.setWindowFlags(Qt::FramelessWindowHint);
    parent.setGeometry(100, 100, 520, 300);
    parent.setObjectName(QStringLiteral("owner"));
    parent.setStyleSheet(
        QStringLiteral("QWidget#owner { background-color: %1; }").arg(kBackdrop.name()));
    parent.show();
    MsgInfoUi box(QStringLiteral("Restore Factory Settings"),
                  QStringLiteral("Do you want to reset all settings immediately?"), &parent);
    box.addButton(QMessageBox::Yes | QMessageBox::No);
    // Photographed while it runs, as the user sees it.
    QImage image;
    QTimer::singleShot(0, &box, [&] {
        image = photograph(&box, QStringLiteral("msginfoui.png"));
        box.close();
    });
    box.exec();
    QVERIFY(!image.isNull());
    // The photograph has an 8 px margin: the box starts at (8, 8).
    const QSize size = box.size();
    const QPoint corners[] = {{8, 8},
                              {8 + size.width() - 1, 8},
                              {8, 8 + size.height() - 1},
                              {8 + size.width() - 1, 8 + size.height() - 1}};
    for (const QPoint& corner : corners)
        QVERIFY2(similar(image.pixelColor(corner), kBackdrop),
                 qPrintable(name(image.pixelColor(corner))));
    const QColor body = image.pixelColor(8 + 12, 8 + size.height() / 3);
    QVERIFY2(similar(body, QColor(60, 60, 60)), qPrintable(name(body)));
    // Title, text and both buttons carry legible text.
    const QRect titleArea(8 + 20, 8 + 20, size.width() - 40, 20);
    QVERIFY(inkShare(image, titleArea, QColor(60, 60, 60)) > 0.03);
    const QRect buttons(8, 8 + size.height() - 36, size.width(), 36);
    QVERIFY(inkShare(image, buttons, QColor(60, 60, 60)) > 0.02);
}

void TestWidgetLooks::progressDialogs_data()
{
    QTest::addColumn<int>("kind");
    QTest::newRow("progress") << 0;
    QTest::newRow("error") << 1;
    QTest::newRow("download") << 2;
    QTest::newRow("uvc upgrade") << 3;
    QTest::newRow("network upgrade") << 4;
}

void TestWidgetLooks::progressDialogs()
{
    QFETCH(int, kind);
    std::unique_ptr<MsgProgressUi> dialog;
    switch (kind) {
    case 0:
        dialog = std::make_unique<MsgProgressUi>(nullptr);
        dialog->onProgressUpdate(42, QStringLiteral("Uploading the patch list to the camera"));
        break;
    case 1:
        dialog = std::make_unique<MsgProgressUi>(nullptr);
        dialog->onProgressUpdate(70, QString());
        dialog->onProgressUpdate(vexa::pc::kErrCodeError,
                                 QStringLiteral("Upgrade failed, please try again later."));
        break;
    case 2: {
        auto download = std::make_unique<DownloadProgress>(nullptr);
        download->onDownloadProgressUpdate(
            vexa::pc::PkgDownloader::Start, 48 * 1048576,
            QStringLiteral("vuro_main_Hi3516DV300_1.0.5.1_release.bin"));
        download->onProgressUpdate(63,
                                   download->findChild<QLabel*>(QStringLiteral("lbInfo"))->text());
        dialog = std::move(download);
        break;
    }
    case 4: {
        vexa::pc::GlobalParams::get().ug_info_type = 1;
        auto upgrade = std::make_unique<UpgradeProgress>(nullptr);
        upgrade->onUpgradeProgressUpdate(vexa::pc::GlobalParams::UgStepDone, QString(),
                                         QStringLiteral("Writing the new firmware to flash"));
        dialog = std::move(upgrade);
        break;
    }
    default:
        QTest::ignoreMessage(QtCriticalMsg, "No upgrade job for device, sn = \"SN0042\"");
        // No job: the photograph shows the warning the dialog starts with.
        UvcUpgradeProgress::setJobFactory([](const QString&) { return nullptr; });
        dialog = std::make_unique<UvcUpgradeProgress>(QStringLiteral("SN0042"), nullptr);
        dialog->onProgressUpdate(
            0, QStringLiteral("Warning:\n1 Do not disconnect the device during upgrade, otherwise "
                              "the device will crash!\n2 Please make sure that you close all "
                              "applications that may use device during upgrade, such as OBS "
                              "Studio, Zoom, Skype, and Google Meet, etc.\n"));
        UvcUpgradeProgress::setJobFactory({});
        break;
    }
    dialog->show();
    dialog->move(300, 150);
    const QImage image = photograph(
        dialog.get(), QStringLiteral("msgprogressui-%1.png").arg(QTest::currentDataTag()));
    QVERIFY(!image.isNull());
    QVERIFY(similar(image.pixelColor(8, 8), kBackdrop));
    // Every line of the text lies inside the dialog: its last line sits above the OK button.
    auto* info = dialog->findChild<QLabel*>(QStringLiteral("lbInfo"));
    const QRect infoRect(info->mapTo(dialog.get(), QPoint(0, 0)) + QPoint(8, 8), info->size());
    QVERIFY(infoRect.bottom() < 8 + dialog->height() - 32);
    QVERIFY(inkShare(image, infoRect, QColor(60, 60, 60)) > 0.01);
}

void TestWidgetLooks::controlPanelWidgets()
{
    QWidget window;
    window.setWindowFlags(Qt::FramelessWindowHint);
    window.setStyleSheet(QStringLiteral("font-size: 15px;"));
    window.setGeometry(100, 100, 690, 420);
    QWidget* panel = darkPanel(&window, QRect(0, 0, 690, 420));
    const int looks[] = {DevButton::BtnStyleSelected, DevButton::BtnStyleNormal,
                         DevButton::BtnStyleNone};
    const char* names[] = {"Desk", "2", "None"};
    for (int i = 0; i < 3; ++i) {
        auto* button = new DevButton(i, panel);
        button->setText(QLatin1String(names[i]));
        button->setBtnStyle(looks[i]);
    }
    auto* pad = new DirectionHandler(QRect(430, 205, 200, 200), panel);
    pad->setBgDiameter(180);
    pad->setSliderDiameter(44);
    auto* grey = new DirectionHandler(QRect(200, 205, 200, 200), panel);
    grey->setBgDiameter(180);
    grey->setSliderDiameter(44);
    grey->setWidgetState(false);
    auto* slider = new RSlider(panel);
    slider->setOrientation(Qt::Horizontal);
    slider->setRange(0, 100);
    slider->setValue(40);
    slider->setGeometry(21, 360, 244, 40);
    slider->setStyleSheet(QStringLiteral(
        "QSlider::groove:horizontal { height: 4px; background: rgb(124, 124, 124); border-radius: "
        "2px; }"
        "QSlider::sub-page:horizontal { background: rgb(230, 0, 51); border-radius: 2px; }"
        "QSlider::handle:horizontal { background: white; width: 12px; margin: -4px 0; "
        "border-radius: 6px; }"));
    window.show();
    const QImage image = photograph(&window, QStringLiteral("controlpanel.png"));
    QVERIFY(!image.isNull());

    // Device buttons are round: the corner of their square shows the panel, the middle the fill.
    const QPoint origin(8, 8);
    QVERIFY(similar(image.pixelColor(origin + QPoint(21, 71)), QColor(20, 20, 20)));
    QVERIFY2(similar(image.pixelColor(origin + QPoint(50, 85)), QColor(221, 34, 34)),
             qPrintable(name(image.pixelColor(origin + QPoint(50, 85)))));
    QVERIFY(similar(image.pixelColor(origin + QPoint(130, 85)), QColor(20, 20, 20), 12));
    // The pad stands on the panel (no white square around it); its knob sits in the middle.
    QVERIFY2(similar(image.pixelColor(origin + QPoint(432, 207)), QColor(20, 20, 20)),
             qPrintable(name(image.pixelColor(origin + QPoint(432, 207)))));
    const QColor knob = image.pixelColor(origin + QPoint(530 - 10, 305 - 10));
    QVERIFY2(knob.lightness() > 150, qPrintable(name(knob)));
    const QColor greyKnob = image.pixelColor(origin + QPoint(300 - 10, 305 - 10));
    QVERIFY2(greyKnob.lightness() < 150 && greyKnob.lightness() > 40, qPrintable(name(greyKnob)));
}

void TestWidgetLooks::renameDialogIsReadable()
{
    QWidget window;
    DevButton button(0, &window);
    button.devInfo.dev_name = QStringLiteral("Desk");
    QImage image;
    QTimer::singleShot(0, &window, [&] {
        QInputDialog* dialog = nullptr;
        QTRY_VERIFY((dialog = qobject_cast<QInputDialog*>(QApplication::activeModalWidget())));
        image = photograph(dialog, QStringLiteral("rename.png"));
        dialog->reject();
    });
    button.actionRename();
    QVERIFY(!image.isNull());
    // Light text on the dark dialog: the label and the buttons carry ink.
    const QColor background(20, 20, 20);
    QVERIFY2(similar(image.pixelColor(8 + 4, image.height() / 2), background, 12),
             qPrintable(name(image.pixelColor(8 + 4, image.height() / 2))));
    QVERIFY(inkShare(image, QRect(8, 8, image.width() - 16, image.height() - 16), background)
            > 0.03);
}

void TestWidgetLooks::sleepOverlayDimsTheWindow()
{
    QWidget window;
    window.setWindowFlags(Qt::FramelessWindowHint);
    window.setGeometry(100, 100, 800, 600);
    darkPanel(&window, QRect(0, 0, 800, 600))
        ->setStyleSheet(QStringLiteral("background-color: rgb(200, 200, 200);"));
    auto* overlay = new DevSleep(&window);
    overlay->appendDevButton(QStringLiteral("Desk"));
    overlay->appendDevButton(QStringLiteral("2"));
    overlay->appendDevButton(QStringLiteral("Lab"));
    overlay->selectDev(0);
    overlay->raise();
    window.show();
    const QImage image = photograph(&window, QStringLiteral("devsleep.png"));
    QVERIFY(!image.isNull());
    // 80 % black over the light window: dark, but not black.
    const QColor dimmed = image.pixelColor(8 + 20, 8 + 20);
    QVERIFY2(dimmed.lightness() > 20 && dimmed.lightness() < 70, qPrintable(name(dimmed)));
    QVERIFY(inkShare(image, QRect(8 + 100, 8 + 230, 600, 60), dimmed) > 0.03);
}

QTEST_MAIN(TestWidgetLooks)
#include "tst_widgetlooks.moc"
