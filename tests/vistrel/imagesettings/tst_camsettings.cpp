// The camera image settings dialog against simulated cameras: what it reads into its form,
// what its controls send, and Cancel putting the camera back as it was when the dialog opened.
#include "comm/MonotonicClock.h"
#include "sim/camera/SimField.h"
#include "sim/faults/SimFaults.h"
#include "tests/cloud/CloudTestEnvironment.h"
#include "tests/cloud/FakeCloud.h"
#include "tests/vistrel/ListedCameras.h"
#include "vistrel/imagesettings/CamSettings.h"
#include "vistrel/imagesettings/SettingsTimings.h"

#include <QApplication>
#include <QJsonDocument>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSlider>
#include <QStackedWidget>
#include <QTimer>
#include <QtTest>

#include <memory>

using vexa::pc::MonotonicClock;
using vexa::pc::SettingsTimings;
using vexa::pc::sim::SimCamera;
using vexa::pc::sim::SimField;
using vexa::pc::sim::SimUnitKind;
using vexa::pc::test::ListedCameras;

namespace {

// Selectors as the camera numbers them (UVC 1.5): camera terminal ...
constexpr uint8_t kAeMode = 0x02;
constexpr uint8_t kExposureTime = 0x04;
constexpr uint8_t kFocusAbsolute = 0x06;
constexpr uint8_t kFocusAuto = 0x08;
// ... and processing unit.
constexpr uint8_t kCompensation = 0x01;
constexpr uint8_t kContrast = 0x03;
constexpr uint8_t kGain = 0x04;
constexpr uint8_t kHue = 0x06;
constexpr uint8_t kSaturation = 0x07;
constexpr uint8_t kSharpness = 0x08;
constexpr uint8_t kWhiteBalance = 0x0A;
constexpr uint8_t kWhiteBalanceAuto = 0x0B;
// AE_MODE values: manual 1, auto 2.
constexpr int kAeManual = 1;
constexpr int kAeAuto = 2;

template <typename T>
T* child(QWidget* dialog, const char* name)
{
    T* found = dialog->findChild<T*>(QString::fromLatin1(name));
    if (!found)
        qWarning("no widget %s", name);
    return found;
}

int64_t pu(const SimCamera& camera, uint8_t selector)
{
    return camera.controlValue(SimUnitKind::ProcessingUnit, selector);
}

int64_t ct(const SimCamera& camera, uint8_t selector)
{
    return camera.controlValue(SimUnitKind::CameraTerminal, selector);
}

// A drag as the user makes it: pressed, moved to `position`, released.
void drag(QSlider* slider, int position)
{
    slider->setSliderDown(true);
    slider->setValue(position);
    slider->setSliderDown(false);
}

bool selected(QWidget* dialog, const char* segment)
{
    return child<QPushButton>(dialog, segment)->styleSheet().contains("background: #FFFFFF");
}

bool greyed(QWidget* dialog, const char* label)
{
    return child<QLabel>(dialog, label)->styleSheet().contains("#7C7C7C");
}

}  // namespace

class TestCamSettings : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();
    void formFollowsTheModel_data();
    void formFollowsTheModel();
    void slidersShowTheCameraValues();
    void sliderSendsToTheCamera();
    void cancelRestoresTheSnapshot();
    void cancelWithNothingChangedWritesOnlyWhiteBalance();
    void doneKeepsChanges();
    void hdrIgnoresClicksWhileSwitching();
    void withoutCameraEverythingIsInert();
    void silentCameraIsNotRun();
    void sliderWhoseValueWasNotReadIsNotOffered();
    void execRunsUntilDoneAndReturnsAtOnceWhenShown();
    void newCameraTakesANewSnapshot();
    void cameraLeavingEndsTheRun();
    void statusItemsInTheModelsLayout_data();
    void statusItemsInTheModelsLayout();
    void manualFocusWithoutItsStatusByte_data();
    void manualFocusWithoutItsStatusByte();
    void aHiddenRunComesBack();
    void deletingTheDialogDuringAHiddenRun();

    void focusModeSegments_data();
    void focusModeSegments();
    void everySliderSends_data();
    void everySliderSends();
    void controlReports_data();
    void controlReports();
    void refusedSwitchKeepsItsLook_data();
    void refusedSwitchKeepsItsLook();
    void manualExposureStartsWhereTheCameraStands();
    void exposureResetReturnsToAutoExposure();
    void resetWithinTheSlidersGap();
    void imageResetFollowsEachSlider();
    void whiteBalanceReset_data();
    void whiteBalanceReset();
    void compensationIsCentredAtZero();
    void standardKeys_data();
    void standardKeys();

private:
    // Usage reports of `action` the fake cloud received since init(), in order.
    QList<QJsonObject> reports(const QString& action);
    // A camera with HDR off, auto focus, face exposure off, auto white balance and 50 Hz
    // anti-flicker.
    std::shared_ptr<SimCamera> attachAtStartLooks(const QString& model);
    // The fake clock of every slider's throttle: a step far past the last send.
    void later(qint64 ms = 1000) { m_now += ms; }

    std::unique_ptr<ListedCameras> m_cameras;
    std::unique_ptr<vexa::pc::test::FakeCloud> m_cloud;
    qint64 m_now = 1000000;
};

void TestCamSettings::initTestCase()
{
    vexa::pc::test::setUpCloudTestEnvironment();
    m_cameras = std::make_unique<ListedCameras>();
    QVERIFY(m_cameras->monitoring());
    m_cloud = std::make_unique<vexa::pc::test::FakeCloud>();
    QVERIFY(m_cloud->isUp());
    // Shorter than the camera's 2.5 s, yet long enough that a click right after another still
    // falls within the HDR lock on a busy machine.
    SettingsTimings::set({1500});
    // The sliders' throttles run on this clock: each test starts far past every last send.
    MonotonicClock::setForTests([this] { return m_now; });
}

void TestCamSettings::cleanupTestCase()
{
    MonotonicClock::setForTests({});
    m_cameras.reset();
    SettingsTimings::reset();
}

void TestCamSettings::init()
{
    QVERIFY(m_cloud->configure({}));
    m_cloud->becomeTheCloud();
    later();
}

void TestCamSettings::cleanup()
{
    m_cameras->detachAll();
}

QList<QJsonObject> TestCamSettings::reports(const QString& action)
{
    QList<QJsonObject> out;
    for (const QJsonObject& request : m_cloud->requests()) {
        const QJsonObject body =
            QJsonDocument::fromJson(request.value(QStringLiteral("body")).toString().toUtf8())
                .object();
        if (body.value(QStringLiteral("action")).toString() == action)
            out.append(body);
    }
    return out;
}

std::shared_ptr<SimCamera> TestCamSettings::attachAtStartLooks(const QString& model)
{
    const auto camera = m_cameras->attach(model);
    if (camera) {
        camera->setField(SimField::Hdr, 0);
        camera->setField(SimField::FaceExposure, 0);
        camera->setField(SimField::AntiFlicker, 1);
    }
    return camera;
}

void TestCamSettings::formFollowsTheModel_data()
{
    QTest::addColumn<QString>("model");
    QTest::addColumn<bool>("focusAndHdr");
    QTest::addColumn<int>("height");
    QTest::newRow("vuro: no HDR, no focus") << "vuro" << false << 670;
    QTest::newRow("vuro4k") << "vuro4k" << true << 870;
    QTest::newRow("sela4k") << "sela4k" << true << 870;
}

void TestCamSettings::formFollowsTheModel()
{
    QFETCH(QString, model);
    QFETCH(bool, focusAndHdr);
    QFETCH(int, height);
    const auto camera = m_cameras->attach(model);
    QVERIFY(camera);

    CamSettings dialog(camera->serial(), nullptr);
    dialog.readAndShow();
    QCOMPARE(child<QWidget>(&dialog, "wHDR")->isVisibleTo(&dialog), focusAndHdr);
    QCOMPARE(child<QWidget>(&dialog, "wFocus")->isVisibleTo(&dialog), focusAndHdr);
    // The designed height where the screen has room for it; on a lower screen the dialog
    // takes what there is, the groups scroll, and Cancel and Done stay in sight.
    const QRect area = dialog.screen()->availableGeometry();
    QVERIFY(dialog.frameGeometry().height() <= area.height());
    QVERIFY(area.contains(dialog.frameGeometry()));
    QCOMPARE(dialog.height() == height, height <= area.height() - 30);
    auto* scroll = child<QScrollArea>(&dialog, "saGroups");
    QCOMPARE(scroll->verticalScrollBar()->maximum() > 0, dialog.height() < height);
    // The settings panel's thin bar, not the style's wide one.
    QCOMPARE(scroll->verticalScrollBar()->sizeHint().width(), 6);
    for (const char* name : {"pbCancel", "pbDone"}) {
        auto* button = child<QPushButton>(&dialog, name);
        const QRect inDialog(button->mapTo(&dialog, QPoint(0, 0)), button->size());
        QVERIFY2(dialog.rect().contains(inDialog), name);
    }
    QVERIFY(child<QSlider>(&dialog, "slContrast")->isEnabled());
    // Auto white balance: the temperature is shown but cannot be set.
    QVERIFY(!child<QSlider>(&dialog, "slColorTemperature")->isEnabled());
    QCOMPARE(dialog.windowModality(), Qt::ApplicationModal);
    QVERIFY(!child<QLabel>(&dialog, "lbManualFocusValue")->isVisibleTo(&dialog));
}

void TestCamSettings::slidersShowTheCameraValues()
{
    const auto camera = m_cameras->attach("vuro4k");
    QVERIFY(camera);
    camera->setControlValue(SimUnitKind::ProcessingUnit, kContrast, 37);
    camera->setControlValue(SimUnitKind::ProcessingUnit, kWhiteBalance, 4650);
    camera->setControlValue(SimUnitKind::ProcessingUnit, 0x01, 2);  // compensation

    CamSettings dialog(camera->serial(), nullptr);
    dialog.readAndShow();
    auto* contrast = child<QSlider>(&dialog, "slContrast");
    QCOMPARE(contrast->value(), 37);
    QCOMPARE(child<QLabel>(&dialog, "lbContrastValue")->text(), QString("37"));
    // Range 0..100, step 1: a page is a tenth of the range.
    QCOMPARE(contrast->pageStep(), 10);
    QCOMPARE(child<QSlider>(&dialog, "slHue")->minimum(), -180);

    // Hundreds of kelvin on the slider, the exact temperature on the label.
    auto* temperature = child<QSlider>(&dialog, "slColorTemperature");
    QCOMPARE(temperature->minimum(), 28);
    QCOMPARE(temperature->maximum(), 65);
    QCOMPARE(temperature->value(), 46);
    QCOMPARE(child<QLabel>(&dialog, "lbColorTemperatureValue")->text(), QString("4650 K"));

    // Compensation 0..18 is its table's rows: device value 2 is row 2, "-2.3".
    auto* compensation = child<QSlider>(&dialog, "slExposureCompensate");
    QCOMPARE(compensation->minimum(), 0);
    QCOMPARE(compensation->maximum(), 18);
    QCOMPARE(compensation->value(), 2);
    QCOMPARE(child<QLabel>(&dialog, "lbExposureCompensateValue")->text(), QString("-2.3"));

    // Exposure time 1..4000 spans the shutter table's rows 0..33; 100 is row 17, "1/100".
    auto* shutter = child<QSlider>(&dialog, "slShutter");
    QCOMPARE(shutter->minimum(), 0);
    QCOMPARE(shutter->maximum(), 33);
    QCOMPARE(shutter->value(), 17);
    QCOMPARE(child<QLabel>(&dialog, "lbShutterValue")->text(), QString("1/100"));

    // Gain 0..48: 0 is in no row of the ISO table, so the slider starts at row 0 (gain 1).
    auto* iso = child<QSlider>(&dialog, "slISO");
    QCOMPARE(iso->minimum(), 0);
    QCOMPARE(iso->maximum(), 47);
}

void TestCamSettings::sliderSendsToTheCamera()
{
    const auto camera = m_cameras->attach("vuro");
    QVERIFY(camera);
    CamSettings dialog(camera->serial(), nullptr);
    dialog.readAndShow();

    auto* saturation = child<QSlider>(&dialog, "slSaturation");
    saturation->setSliderDown(true);  // pressed: sends where it stands
    saturation->setValue(saturation->value() == 20 ? 21 : 20);
    const int first = saturation->value();
    saturation->setSliderDown(false);  // released: the final position always goes out
    QCOMPARE(pu(*camera, kSaturation), first);
    QCOMPARE(child<QLabel>(&dialog, "lbSaturationValue")->text(), QString::number(first));
}

void TestCamSettings::cancelRestoresTheSnapshot()
{
    const auto camera = m_cameras->attach("vuro");
    QVERIFY(camera);
    const int64_t contrast = pu(*camera, kContrast);
    const int64_t autoWb = pu(*camera, kWhiteBalanceAuto);

    CamSettings dialog(camera->serial(), nullptr);
    dialog.readAndShow();
    auto* slider = child<QSlider>(&dialog, "slContrast");
    slider->setSliderDown(true);
    slider->setValue(contrast == 80 ? 81 : 80);
    slider->setSliderDown(false);
    QCOMPARE(pu(*camera, kContrast), slider->value());
    child<QPushButton>(&dialog, "pbAutoWhiteBalance")->click();
    QCOMPARE(pu(*camera, kWhiteBalanceAuto), autoWb ? 0 : 1);

    child<QPushButton>(&dialog, "pbCancel")->click();
    QVERIFY(!dialog.isVisible());
    QCOMPARE(pu(*camera, kContrast), contrast);
    QCOMPARE(pu(*camera, kWhiteBalanceAuto), autoWb);
}

void TestCamSettings::cancelWithNothingChangedWritesOnlyWhiteBalance()
{
    const auto camera = m_cameras->attach("vuro4k");
    QVERIFY(camera);
    CamSettings dialog(camera->serial(), nullptr);
    dialog.readAndShow();
    m_cameras->clearTrace();
    dialog.close();  // closing is Cancel
    QVERIFY(!dialog.isVisible());

    const auto writes = m_cameras->writes();
    QVERIFY(!writes.isEmpty());
    for (const auto& w : writes) {
        QCOMPARE(int(w.unit), ListedCameras::kProcessingUnit);
        QVERIFY2(int(w.selector) == kWhiteBalance || int(w.selector) == kWhiteBalanceAuto,
                 qPrintable(QString::number(w.selector)));
    }
}

void TestCamSettings::doneKeepsChanges()
{
    const auto camera = m_cameras->attach("vuro");
    QVERIFY(camera);
    CamSettings dialog(camera->serial(), nullptr);
    dialog.readAndShow();
    auto* slider = child<QSlider>(&dialog, "slContrast");
    slider->setSliderDown(true);
    slider->setValue(slider->value() == 10 ? 11 : 10);
    slider->setSliderDown(false);
    const int sent = slider->value();
    m_cameras->clearTrace();
    child<QPushButton>(&dialog, "pbDone")->click();
    QVERIFY(!dialog.isVisible());
    QVERIFY(m_cameras->writes().isEmpty());
    QCOMPARE(pu(*camera, kContrast), sent);
}

void TestCamSettings::hdrIgnoresClicksWhileSwitching()
{
    const auto camera = m_cameras->attach("vuro4k");
    QVERIFY(camera);
    const int hdr = camera->field(SimField::Hdr);
    CamSettings dialog(camera->serial(), nullptr);
    dialog.readAndShow();
    auto* button = child<QPushButton>(&dialog, "pbHDR");

    button->click();
    QTRY_COMPARE(camera->field(SimField::Hdr), hdr ? 0 : 1);
    button->click();  // within the lock: nothing
    QTest::qWait(50);
    QCOMPARE(camera->field(SimField::Hdr), hdr ? 0 : 1);
    QTRY_VERIFY_WITH_TIMEOUT(!button->signalsBlocked(), 10000);  // the lock is over
    button->click();
    QTRY_COMPARE(camera->field(SimField::Hdr), hdr);
}

void TestCamSettings::withoutCameraEverythingIsInert()
{
    CamSettings dialog(QStringLiteral("no-such-camera"), nullptr);
    dialog.readAndShow();
    const char* sliders[] = {"slManualFocus", "slExposureCompensate", "slShutter",
                             "slISO",         "slColorTemperature",   "slContrast",
                             "slSaturation",  "slSharpness",          "slHue"};
    for (const char* name : sliders)
        QVERIFY2(!child<QSlider>(&dialog, name)->isEnabled(), name);
    auto* exposurePages = child<QStackedWidget>(&dialog, "swExposure");
    const int page = exposurePages->currentIndex();
    child<QPushButton>(&dialog, "pbAutoExposure")->click();
    QCOMPARE(exposurePages->currentIndex(), page);
    QVERIFY(child<QLabel>(&dialog, "lbHDR")->styleSheet().contains("#7C7C7C"));

    child<QPushButton>(&dialog, "pbCancel")->click();
    QVERIFY(!dialog.isVisible());
}

// A camera that answers none of the reads: the dialog does not run with values nobody read,
// and the user learns why.
void TestCamSettings::silentCameraIsNotRun()
{
    const auto camera = m_cameras->attach("vuro4k");
    QVERIFY(camera);
    camera->updateFaults([](vexa::pc::sim::SimFaults& f) {
        vexa::pc::sim::SimTransferFault stall;
        stall.count = vexa::pc::sim::SimCountedFault::always();
        f.transferFaults.append(stall);
    });
    CamSettings dialog(camera->serial(), nullptr);
    QString told;
    bool ranMeanwhile = false;
    QTimer::singleShot(0, &dialog, [&] {
        QWidget* box = nullptr;
        QTRY_VERIFY((box = QApplication::activeModalWidget()) != nullptr);
        ranMeanwhile = dialog.isVisible();
        if (auto* text = box->findChild<QLabel*>("lbContent"))
            told = text->text();
        if (auto* cancel = child<QPushButton>(&dialog, "pbCancel"); ranMeanwhile)
            cancel->click();
        else if (auto* yes = box->findChild<QPushButton*>("pbYes"))
            yes->click();
    });
    QCOMPARE(dialog.exec(), 0);
    QVERIFY(!ranMeanwhile);
    QCOMPARE(told, QStringLiteral(
                       "The device did not answer. Please check its connection and try again."));
    QVERIFY(!dialog.isVisible());
    QVERIFY(!dialog.isRunning());
}

void TestCamSettings::sliderWhoseValueWasNotReadIsNotOffered()
{
    const auto camera = m_cameras->attach("vuro");
    QVERIFY(camera);
    camera->setControlValue(SimUnitKind::ProcessingUnit, kSaturation, 64);
    camera->updateFaults([](vexa::pc::sim::SimFaults& f) {
        vexa::pc::sim::SimTransferFault stall;
        stall.target.unit = vexa::pc::sim::SimTransferTarget::ProcessingUnit;
        stall.target.selector = kContrast;
        stall.target.request = int(vexa::pc::platform::UvcRequest::GetCur);
        stall.count = vexa::pc::sim::SimCountedFault::always();
        f.transferFaults.append(stall);
    });
    CamSettings dialog(camera->serial(), nullptr);
    dialog.readAndShow();
    QVERIFY(dialog.isVisible());
    QVERIFY(!child<QSlider>(&dialog, "slContrast")->isEnabled());
    QVERIFY(child<QSlider>(&dialog, "slSaturation")->isEnabled());
    QCOMPARE(child<QSlider>(&dialog, "slSaturation")->value(), 64);
    child<QPushButton>(&dialog, "pbCancel")->click();
}

void TestCamSettings::execRunsUntilDoneAndReturnsAtOnceWhenShown()
{
    const auto camera = m_cameras->attach("vuro");
    QVERIFY(camera);
    CamSettings dialog(camera->serial(), nullptr);
    bool nestedReturned = false;
    QTimer::singleShot(0, &dialog, [&] {
        nestedReturned = dialog.exec() == 0 && dialog.isVisible();
        child<QPushButton>(&dialog, "pbDone")->click();
    });
    QCOMPARE(dialog.exec(), 0);
    QVERIFY(nestedReturned);
    QVERIFY(!dialog.isVisible());
}

void TestCamSettings::newCameraTakesANewSnapshot()
{
    const auto first = m_cameras->attach("vuro");
    const auto second = m_cameras->attach("sela");
    QVERIFY(first && second);
    first->setControlValue(SimUnitKind::ProcessingUnit, kContrast, 30);
    second->setControlValue(SimUnitKind::ProcessingUnit, kContrast, 70);

    CamSettings dialog(first->serial(), nullptr);
    dialog.readAndShow();
    auto* slider = child<QSlider>(&dialog, "slContrast");
    QCOMPARE(slider->value(), 30);
    dialog.setCurrentUvcDevSn(second->serial());
    QCOMPARE(slider->value(), 70);

    slider->setSliderDown(true);
    slider->setValue(75);
    slider->setSliderDown(false);
    QCOMPARE(pu(*second, kContrast), 75);
    child<QPushButton>(&dialog, "pbCancel")->click();
    QCOMPARE(pu(*second, kContrast), 70);
    QCOMPARE(pu(*first, kContrast), 30);
}

// The dialog's camera is unplugged and the panel hands it the camera that is current now: the
// run ends without reading, showing or writing the other camera.
void TestCamSettings::cameraLeavingEndsTheRun()
{
    const auto first = m_cameras->attach("vuro");
    const auto other = m_cameras->attach("sela");
    QVERIFY(first && other);
    first->setControlValue(SimUnitKind::ProcessingUnit, kContrast, 30);
    other->setControlValue(SimUnitKind::ProcessingUnit, kContrast, 70);
    CamSettings dialog(first->serial(), nullptr);
    bool endedByItself = false;
    int shownContrast = -1;
    QTimer::singleShot(0, &dialog, [&] {
        QVERIFY(m_cameras->detach(*first));
        m_cameras->clearTrace();
        dialog.setCurrentUvcDevSn(other->serial());
        endedByItself = !dialog.isVisible();
        shownContrast = child<QSlider>(&dialog, "slContrast")->value();
        if (!endedByItself)
            child<QPushButton>(&dialog, "pbCancel")->click();
    });
    QCOMPARE(dialog.exec(), 0);
    QVERIFY(endedByItself);
    QVERIFY(!dialog.isRunning());
    QCOMPARE(shownContrast, 30);
    QVERIFY(m_cameras->requests().isEmpty());
}

// Cancel gives the camera back the HDR, face exposure and anti-flicker it reported in its
// own model's layout.
void TestCamSettings::statusItemsInTheModelsLayout_data()
{
    QTest::addColumn<QString>("model");
    for (const char* model : {"vuro", "vuro4k", "sela", "sela4k"})
        QTest::newRow(model) << model;
}

void TestCamSettings::statusItemsInTheModelsLayout()
{
    QFETCH(QString, model);
    const auto camera = m_cameras->attach(model);
    QVERIFY(camera);
    const bool is4K = model.endsWith("4k");
    camera->setField(SimField::Hdr, 1);
    camera->setField(SimField::FaceExposure, 1);
    camera->setField(SimField::AntiFlicker, 2);

    CamSettings dialog(camera->serial(), nullptr);
    dialog.readAndShow();
    child<QPushButton>(&dialog, "pbAntiFlickerOff")->click();
    child<QPushButton>(&dialog, "pbExposureModeGlobal")->click();
    if (is4K)
        child<QPushButton>(&dialog, "pbHDR")->click();
    QCOMPARE(camera->field(SimField::AntiFlicker), 0);
    QTRY_COMPARE(camera->field(SimField::FaceExposure), 0);
    QCOMPARE(camera->field(SimField::Hdr), is4K ? 0 : 1);

    child<QPushButton>(&dialog, "pbCancel")->click();
    QCOMPARE(camera->field(SimField::AntiFlicker), 2);
    QTRY_COMPARE(camera->field(SimField::FaceExposure), 1);
    QCOMPARE(camera->field(SimField::Hdr), 1);
}

// Switching to manual focus starts from the position the status record reports; a model that
// reports none starts from the one the dialog read from the focus control.
void TestCamSettings::manualFocusWithoutItsStatusByte_data()
{
    QTest::addColumn<QString>("model");
    QTest::newRow("vuro4k") << "vuro4k";
    QTest::newRow("sela4k") << "sela4k";
}

void TestCamSettings::manualFocusWithoutItsStatusByte()
{
    QFETCH(QString, model);
    const auto camera = m_cameras->attach(model);
    QVERIFY(camera);
    QVERIFY(camera->setField(SimField::ManualFocus, 37));
    QVERIFY(camera->setField(SimField::AutoFocus, 1));
    // A byte the Vuro layout would read as the focus position.
    camera->setField(SimField::ScreenMode, 1);

    CamSettings dialog(camera->serial(), nullptr);
    dialog.readAndShow();
    child<QPushButton>(&dialog, "pbAutoFocus")->click();
    QCOMPARE(camera->field(SimField::AutoFocus), 0);
    QCOMPARE(child<QSlider>(&dialog, "slManualFocus")->value(), 37);
    QCOMPARE(camera->field(SimField::ManualFocus), 37);
    dialog.close();
}

// The settings panel hides the dialog when its camera falls asleep: the run goes on, and the
// next exec shows it again instead of starting a second one.
void TestCamSettings::aHiddenRunComesBack()
{
    const auto camera = m_cameras->attach("vuro");
    QVERIFY(camera);
    CamSettings dialog(camera->serial(), nullptr);
    bool runningWhileHidden = false;
    bool shownAgain = false;
    QTimer::singleShot(0, &dialog, [&] {
        dialog.hide();
        runningWhileHidden = dialog.isRunning();
        QCOMPARE(dialog.exec(), 0);
        shownAgain = dialog.isVisible();
        child<QPushButton>(&dialog, "pbDone")->click();
    });
    QCOMPARE(dialog.exec(), 0);
    QVERIFY(runningWhileHidden);
    QVERIFY(shownAgain);
    QVERIFY(!dialog.isRunning());
}

void TestCamSettings::deletingTheDialogDuringAHiddenRun()
{
    const auto camera = m_cameras->attach("vuro");
    QVERIFY(camera);
    auto* dialog = new CamSettings(camera->serial(), nullptr);
    QPointer<CamSettings> guard(dialog);
    QTimer::singleShot(0, [dialog] {
        dialog->hide();
        delete dialog;
    });
    QCOMPARE(dialog->exec(), 0);
    QVERIFY(guard.isNull());
}

// The focus-mode segments of a 4K camera in auto focus: each click selects its segment, sends
// the face-focus setting (queued to the camera's thread) and is reported, also when the
// segment was selected already.
void TestCamSettings::focusModeSegments_data()
{
    QTest::addColumn<QString>("model");
    QTest::newRow("vuro4k") << "vuro4k";
    QTest::newRow("sela4k") << "sela4k";
}

void TestCamSettings::focusModeSegments()
{
    QFETCH(QString, model);
    const auto camera = m_cameras->attach(model);
    QVERIFY(camera);
    QVERIFY(camera->setField(SimField::AutoFocus, 1));
    QVERIFY(camera->setField(SimField::FaceFocus, 0));
    CamSettings dialog(camera->serial(), nullptr);
    dialog.readAndShow();
    QCOMPARE(child<QStackedWidget>(&dialog, "swFocus")->currentIndex(), 0);
    QVERIFY(selected(&dialog, "pbFocusModeGlobal"));

    child<QPushButton>(&dialog, "pbFocusModeFace")->click();
    QVERIFY(selected(&dialog, "pbFocusModeFace"));
    QVERIFY(!selected(&dialog, "pbFocusModeGlobal"));
    QTRY_COMPARE(camera->field(SimField::FaceFocus), 1);
    child<QPushButton>(&dialog, "pbFocusModeFace")->click();
    child<QPushButton>(&dialog, "pbFocusModeGlobal")->click();
    QVERIFY(selected(&dialog, "pbFocusModeGlobal"));
    QTRY_COMPARE(camera->field(SimField::FaceFocus), 0);

    QTRY_COMPARE_WITH_TIMEOUT(reports("set_face_focus_enabled").size(), 3,
                              vexa::pc::test::FakeCloud::kArrivalMs);
    QStringList data;
    for (const QJsonObject& report : reports("set_face_focus_enabled")) {
        data << report.value("data").toString();
        QCOMPARE(report.value("sn").toString(), camera->serial());
        QCOMPARE(report.value("trigger").toString(), QStringLiteral("MOUSE"));
    }
    data.sort();  // posted from the thread pool, in any order
    QCOMPARE(data, (QStringList{"OFF", "ON", "ON"}));
}

// Each slider sends its position's device value to its control, by the value tables: the
// compensation table's row 12 is "1" and device value 12, the shutter table's row 17 is
// "1/100" and 100 (100-microsecond units, manual exposure), the ISO table's row 3 is "400" and
// gain 4, the colour temperature counts hundreds of kelvin (manual white balance).
void TestCamSettings::everySliderSends_data()
{
    QTest::addColumn<QString>("slider");
    QTest::addColumn<QString>("label");
    QTest::addColumn<int>("position");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<int>("unit");  // 1 camera terminal, 2 processing unit
    QTest::addColumn<int>("selector");
    QTest::addColumn<int>("value");
    QTest::addColumn<int>("autoSelector");  // its auto control, 0 for none
    QTest::addColumn<int>("autoValue");     // what it reads afterwards

    const int CT = ListedCameras::kCameraTerminal;
    const int PU = ListedCameras::kProcessingUnit;
    QTest::newRow("manual focus") << "slManualFocus"
                                  << "lbManualFocusValue" << 37 << "37" << CT << int(kFocusAbsolute)
                                  << 37 << int(kFocusAuto) << 0;
    QTest::newRow("compensation") << "slExposureCompensate"
                                  << "lbExposureCompensateValue" << 12 << "1" << PU
                                  << int(kCompensation) << 12 << 0 << 0;
    QTest::newRow("shutter") << "slShutter"
                             << "lbShutterValue" << 17 << "1/100" << CT << int(kExposureTime) << 100
                             << int(kAeMode) << kAeManual;
    QTest::newRow("ISO") << "slISO"
                         << "lbISOVaule" << 3 << "400" << PU << int(kGain) << 4 << 0 << 0;
    QTest::newRow("colour temperature")
        << "slColorTemperature"
        << "lbColorTemperatureValue" << 45 << "4500 K" << PU << int(kWhiteBalance) << 4500
        << int(kWhiteBalanceAuto) << 0;
    QTest::newRow("contrast") << "slContrast"
                              << "lbContrastValue" << 30 << "30" << PU << int(kContrast) << 30 << 0
                              << 0;
    QTest::newRow("saturation") << "slSaturation"
                                << "lbSaturationValue" << 20 << "20" << PU << int(kSaturation) << 20
                                << 0 << 0;
    QTest::newRow("sharpness") << "slSharpness"
                               << "lbSharpnessValue" << 70 << "70" << PU << int(kSharpness) << 70
                               << 0 << 0;
    QTest::newRow("hue") << "slHue"
                         << "lbHueValue" << -90 << "-90" << PU << int(kHue) << -90 << 0 << 0;
}

void TestCamSettings::everySliderSends()
{
    QFETCH(QString, slider);
    QFETCH(QString, label);
    QFETCH(int, position);
    QFETCH(QString, shown);
    QFETCH(int, unit);
    QFETCH(int, selector);
    QFETCH(int, value);
    QFETCH(int, autoSelector);
    QFETCH(int, autoValue);
    const auto camera = m_cameras->attach("vuro4k");
    QVERIFY(camera);
    CamSettings dialog(camera->serial(), nullptr);
    dialog.readAndShow();
    m_cameras->clearTrace();

    drag(child<QSlider>(&dialog, qPrintable(slider)), position);
    const auto kind = unit == ListedCameras::kCameraTerminal ? SimUnitKind::CameraTerminal
                                                             : SimUnitKind::ProcessingUnit;
    QCOMPARE(camera->controlValue(kind, uint8_t(selector)), int64_t(value));
    if (autoSelector != 0)
        QCOMPARE(camera->controlValue(kind, uint8_t(autoSelector)), int64_t(autoValue));
    QCOMPARE(child<QLabel>(&dialog, qPrintable(label))->text(), shown);
    QVERIFY(!m_cameras->writes(unit, selector).isEmpty());
}

// The controls that report: each click's report carries the new state as the statistics
// server reads it.
void TestCamSettings::controlReports_data()
{
    QTest::addColumn<QString>("model");
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("data");
    QTest::newRow("HDR on") << "vuro4k"
                            << "pbHDR"
                            << "set_hdr_enabled"
                            << "ON";
    QTest::newRow("auto focus off") << "sela4k"
                                    << "pbAutoFocus"
                                    << "set_auto_focus_enabled"
                                    << "OFF";
    QTest::newRow("face exposure") << "vuro"
                                   << "pbExposureModeFace"
                                   << "set_face_ae_enabled"
                                   << "ON";
    QTest::newRow("global exposure") << "sela"
                                     << "pbExposureModeGlobal"
                                     << "set_face_ae_enabled"
                                     << "OFF";
    QTest::newRow("manual white balance") << "vuro"
                                          << "pbAutoWhiteBalance"
                                          << "set_auto_white_balance_enabled"
                                          << "Not implemented at Present";
    QTest::newRow("anti-flicker off") << "vuro"
                                      << "pbAntiFlickerOff"
                                      << "set_anti_flicker_mode"
                                      << "OFF";
    QTest::newRow("anti-flicker 60") << "sela4k"
                                     << "pbAntiFlicker60"
                                     << "set_anti_flicker_mode"
                                     << "60Hz";
}

void TestCamSettings::controlReports()
{
    QFETCH(QString, model);
    QFETCH(QString, button);
    QFETCH(QString, action);
    QFETCH(QString, data);
    const auto camera = attachAtStartLooks(model);
    QVERIFY(camera);
    CamSettings dialog(camera->serial(), nullptr);
    dialog.readAndShow();
    child<QPushButton>(&dialog, qPrintable(button))->click();
    QTRY_COMPARE_WITH_TIMEOUT(reports(action).size(), 1, vexa::pc::test::FakeCloud::kArrivalMs);
    const QJsonObject report = reports(action).first();
    QCOMPARE(report.value("data").toString(), data);
    QCOMPARE(report.value("sn").toString(), camera->serial());
    QCOMPARE(report.value("trigger").toString(), QStringLiteral("MOUSE"));
}

void TestCamSettings::refusedSwitchKeepsItsLook_data()
{
    using Target = vexa::pc::sim::SimTransferTarget;
    QTest::addColumn<QString>("model");
    QTest::addColumn<QString>("button");
    QTest::addColumn<int>("unit");      // the unit whose SET_CUR the camera refuses
    QTest::addColumn<int>("selector");  // -1: every control of the unit
    QTest::newRow("HDR") << "vuro4k"
                         << "pbHDR" << int(Target::ExtensionUnit) << 6;
    QTest::newRow("auto focus") << "sela4k"
                                << "pbAutoFocus" << int(Target::CameraTerminal) << -1;
    QTest::newRow("face exposure") << "vuro"
                                   << "pbExposureModeFace" << int(Target::ExtensionUnit) << 6;
    QTest::newRow("auto exposure") << "vuro"
                                   << "pbAutoExposure" << int(Target::CameraTerminal) << -1;
    QTest::newRow("auto white balance")
        << "vuro"
        << "pbAutoWhiteBalance" << int(Target::ProcessingUnit) << -1;
    QTest::newRow("anti-flicker off") << "vuro"
                                      << "pbAntiFlickerOff" << int(Target::ProcessingUnit) << -1;
}

// A switch the camera refused keeps its look and reports nothing: the dialog shows the
// camera's state, not the click.
void TestCamSettings::refusedSwitchKeepsItsLook()
{
    QFETCH(QString, model);
    QFETCH(QString, button);
    QFETCH(int, unit);
    QFETCH(int, selector);
    const auto camera = attachAtStartLooks(model);
    QVERIFY(camera);
    CamSettings dialog(camera->serial(), nullptr);
    dialog.readAndShow();
    auto* clicked = child<QPushButton>(&dialog, qPrintable(button));
    const auto look = [&dialog] {
        QStringList parts;
        for (QPushButton* b : dialog.findChildren<QPushButton*>())
            parts << b->objectName() + b->styleSheet() + QString::number(b->icon().cacheKey());
        for (QStackedWidget* w : dialog.findChildren<QStackedWidget*>())
            parts << w->objectName() + QString::number(w->currentIndex());
        return parts;
    };
    const QStringList before = look();
    const int requests = m_cloud->requests().size();
    camera->updateFaults([unit, selector](vexa::pc::sim::SimFaults& f) {
        f.transferFaults.append(vexa::pc::sim::SimTransferFault::refusing(
            unit, selector, vexa::pc::platform::UvcRequest::SetCur));
    });
    clicked->click();
    camera->clearFaults();
    QCOMPARE(look(), before);
    QTest::qWait(200);
    QCOMPARE(m_cloud->requests().size(), requests);
}

// Manual exposure begins at the exposure time and gain the camera's automatic exposure chose,
// shown by the tables; the anti-flicker choice is unavailable until auto exposure is back.
void TestCamSettings::manualExposureStartsWhereTheCameraStands()
{
    const auto camera = m_cameras->attach("vuro");
    QVERIFY(camera);
    camera->setField(SimField::AntiFlicker, 1);
    CamSettings dialog(camera->serial(), nullptr);
    dialog.readAndShow();
    QVERIFY(!greyed(&dialog, "lbAntiFlicker"));
    // The automatic exposure moves on after the dialog read it.
    camera->setControlValue(SimUnitKind::CameraTerminal, kExposureTime, 167);
    camera->setControlValue(SimUnitKind::ProcessingUnit, kGain, 4);
    m_cameras->clearTrace();

    child<QPushButton>(&dialog, "pbAutoExposure")->click();
    QCOMPARE(child<QStackedWidget>(&dialog, "swExposure")->currentIndex(), 1);
    QCOMPARE(child<QLabel>(&dialog, "lbShutterValue")->text(), QString("1/60"));
    QCOMPARE(child<QLabel>(&dialog, "lbISOVaule")->text(), QString("400"));
    QCOMPARE(child<QSlider>(&dialog, "slShutter")->value(), 19);
    QCOMPARE(child<QSlider>(&dialog, "slISO")->value(), 3);
    QCOMPARE(ct(*camera, kAeMode), int64_t(kAeManual));
    QCOMPARE(ct(*camera, kExposureTime), int64_t(167));
    // Only the mode and the time it had: no gain is written.
    QVERIFY(m_cameras->writes(ListedCameras::kProcessingUnit, kGain).isEmpty());
    QVERIFY(greyed(&dialog, "lbAntiFlicker"));
    child<QPushButton>(&dialog, "pbAntiFlicker60")->click();
    QCOMPARE(camera->field(SimField::AntiFlicker), 1);

    child<QPushButton>(&dialog, "pbAutoExposure")->click();
    QCOMPARE(child<QStackedWidget>(&dialog, "swExposure")->currentIndex(), 0);
    QCOMPARE(ct(*camera, kAeMode), int64_t(kAeAuto));
    QVERIFY(!greyed(&dialog, "lbAntiFlicker"));
    QVERIFY(selected(&dialog, "pbAntiFlicker50"));
    child<QPushButton>(&dialog, "pbAntiFlicker60")->click();
    QCOMPARE(camera->field(SimField::AntiFlicker), 2);
}

// From manual exposure with global exposure and a compensation of its own: the reset brings
// auto exposure, face exposure (sent and reported) and the compensation's default, and the
// anti-flicker row back.
void TestCamSettings::exposureResetReturnsToAutoExposure()
{
    const auto camera = m_cameras->attach("sela");
    QVERIFY(camera);
    camera->setControlValue(SimUnitKind::CameraTerminal, kAeMode, kAeManual);
    camera->setControlValue(SimUnitKind::ProcessingUnit, kCompensation, 3);
    camera->setField(SimField::FaceExposure, 0);
    camera->setField(SimField::AntiFlicker, 2);
    CamSettings dialog(camera->serial(), nullptr);
    dialog.readAndShow();
    QCOMPARE(child<QStackedWidget>(&dialog, "swExposure")->currentIndex(), 1);
    QVERIFY(greyed(&dialog, "lbAntiFlicker"));

    child<QPushButton>(&dialog, "pbExposureReset")->click();
    QCOMPARE(ct(*camera, kAeMode), int64_t(kAeAuto));
    QCOMPARE(child<QStackedWidget>(&dialog, "swExposure")->currentIndex(), 0);
    QTRY_COMPARE(camera->field(SimField::FaceExposure), 1);
    QVERIFY(selected(&dialog, "pbExposureModeFace"));
    // The range's default, 9, is 0 EV.
    QCOMPARE(pu(*camera, kCompensation), int64_t(9));
    QCOMPARE(child<QLabel>(&dialog, "lbExposureCompensateValue")->text(), QString("0"));
    QVERIFY(!greyed(&dialog, "lbAntiFlicker"));
    QVERIFY(selected(&dialog, "pbAntiFlicker60"));
    QTRY_COMPARE_WITH_TIMEOUT(reports("set_face_ae_enabled").size(), 1,
                              vexa::pc::test::FakeCloud::kArrivalMs);
    QCOMPARE(reports("set_face_ae_enabled").first().value("data").toString(), QString("ON"));
    child<QPushButton>(&dialog, "pbAntiFlicker50")->click();
    QCOMPARE(camera->field(SimField::AntiFlicker), 1);
}

// A slider whose last change went out 100 ms ago or less sends nothing more: a reset then
// moves it without sending, and leaves its label on what was sent.
void TestCamSettings::resetWithinTheSlidersGap()
{
    const auto camera = m_cameras->attach("vuro");
    QVERIFY(camera);
    CamSettings dialog(camera->serial(), nullptr);
    dialog.readAndShow();
    auto* compensation = child<QSlider>(&dialog, "slExposureCompensate");
    drag(compensation, 12);
    QCOMPARE(pu(*camera, kCompensation), int64_t(12));

    later(100);
    child<QPushButton>(&dialog, "pbExposureReset")->click();
    QCOMPARE(compensation->value(), 9);
    QCOMPARE(pu(*camera, kCompensation), int64_t(12));
    QCOMPARE(child<QLabel>(&dialog, "lbExposureCompensateValue")->text(), QString("1"));

    // 101 ms after the last send the change goes out.
    drag(compensation, 12);
    later(101);
    child<QPushButton>(&dialog, "pbExposureReset")->click();
    QCOMPARE(pu(*camera, kCompensation), int64_t(9));
    QCOMPARE(child<QLabel>(&dialog, "lbExposureCompensateValue")->text(), QString("0"));
}

// The image reset puts every image slider at its range's default: a slider sent within the
// last 100 ms moves without sending, one already at its default sends nothing, the others send.
void TestCamSettings::imageResetFollowsEachSlider()
{
    const auto camera = m_cameras->attach("vuro");
    QVERIFY(camera);
    camera->setControlValue(SimUnitKind::ProcessingUnit, kSaturation, 20);
    camera->setControlValue(SimUnitKind::ProcessingUnit, kHue, -90);
    CamSettings dialog(camera->serial(), nullptr);
    dialog.readAndShow();
    drag(child<QSlider>(&dialog, "slContrast"), 30);
    later(50);
    m_cameras->clearTrace();

    child<QPushButton>(&dialog, "pbImageSettingsReset")->click();
    const int PU = ListedCameras::kProcessingUnit;
    // Defaults of the camera's ranges: contrast 50, saturation 64, sharpness 50, hue 0.
    QCOMPARE(child<QSlider>(&dialog, "slContrast")->value(), 50);
    QVERIFY(m_cameras->writes(PU, kContrast).isEmpty());
    QCOMPARE(pu(*camera, kContrast), int64_t(30));
    QCOMPARE(child<QLabel>(&dialog, "lbContrastValue")->text(), QString("30"));
    QCOMPARE(pu(*camera, kSaturation), int64_t(64));
    QCOMPARE(child<QLabel>(&dialog, "lbSaturationValue")->text(), QString("64"));
    QVERIFY(m_cameras->writes(PU, kSharpness).isEmpty());
    QCOMPARE(pu(*camera, kHue), int64_t(0));
    QCOMPARE(child<QLabel>(&dialog, "lbHueValue")->text(), QString("0"));
}

// The white-balance reset turns auto white balance on, sends and reports it, also when it was
// on already.
void TestCamSettings::whiteBalanceReset_data()
{
    QTest::addColumn<int>("autoBefore");
    QTest::newRow("from manual") << 0;
    QTest::newRow("already auto") << 1;
}

void TestCamSettings::whiteBalanceReset()
{
    QFETCH(int, autoBefore);
    const auto camera = m_cameras->attach("vuro");
    QVERIFY(camera);
    camera->setControlValue(SimUnitKind::ProcessingUnit, kWhiteBalanceAuto, autoBefore);
    CamSettings dialog(camera->serial(), nullptr);
    dialog.readAndShow();
    QCOMPARE(child<QSlider>(&dialog, "slColorTemperature")->isEnabled(), autoBefore == 0);
    m_cameras->clearTrace();

    child<QPushButton>(&dialog, "pbWhiteBalanceReset")->click();
    const auto writes = m_cameras->writes(ListedCameras::kProcessingUnit, kWhiteBalanceAuto);
    QCOMPARE(writes.size(), 1);
    QCOMPARE(writes.first().data, QByteArray(1, '\x01'));
    QVERIFY(m_cameras->writes(ListedCameras::kProcessingUnit, kWhiteBalance).isEmpty());
    QVERIFY(!child<QSlider>(&dialog, "slColorTemperature")->isEnabled());
    QTRY_COMPARE_WITH_TIMEOUT(reports("set_auto_white_balance_enabled").size(), 1,
                              vexa::pc::test::FakeCloud::kArrivalMs);
}

// A camera at its default compensation shows the slider centred on 0 EV.
void TestCamSettings::compensationIsCentredAtZero()
{
    const auto camera = m_cameras->attach("vuro");
    QVERIFY(camera);
    CamSettings dialog(camera->serial(), nullptr);
    dialog.readAndShow();
    auto* compensation = child<QSlider>(&dialog, "slExposureCompensate");
    QCOMPARE(compensation->value() - compensation->minimum(),
             compensation->maximum() - compensation->value());
    QCOMPARE(child<QLabel>(&dialog, "lbExposureCompensateValue")->text(), QString("0"));
    QCOMPARE(child<QSlider>(&dialog, "slShutter")->value(), 17);
}

// Return is Done, Escape Cancel: a change is kept, or given back.
void TestCamSettings::standardKeys_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<bool>("kept");
    QTest::newRow("Return: Done") << int(Qt::Key_Return) << true;
    QTest::newRow("Enter: Done") << int(Qt::Key_Enter) << true;
    QTest::newRow("Escape: Cancel") << int(Qt::Key_Escape) << false;
}

void TestCamSettings::standardKeys()
{
    QFETCH(int, key);
    QFETCH(bool, kept);
    const auto camera = m_cameras->attach("vuro");
    QVERIFY(camera);
    const int64_t before = pu(*camera, kContrast);
    CamSettings dialog(camera->serial(), nullptr);
    bool endedByKey = false;
    QTimer::singleShot(0, &dialog, [&] {
        drag(child<QSlider>(&dialog, "slContrast"), 12);
        QTest::keyClick(&dialog, Qt::Key(key));
        endedByKey = !dialog.isVisible();
        if (!endedByKey)
            child<QPushButton>(&dialog, kept ? "pbCancel" : "pbDone")->click();
    });
    QCOMPARE(dialog.exec(), 0);
    QVERIFY(endedByKey);
    QVERIFY(!dialog.isVisible());
    QCOMPARE(pu(*camera, kContrast), kept ? int64_t(12) : before);
}

QTEST_MAIN(TestCamSettings)
#include "tst_camsettings.moc"
