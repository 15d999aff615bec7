// The camera image settings dialog against simulated cameras: what it reads into its form,
// what its controls send, and Cancel putting the camera back as it was when the dialog opened.
#include "sim/camera/SimField.h"
#include "sim/faults/SimFaults.h"
#include "tests/vistrel/ListedCameras.h"
#include "vistrel/imagesettings/CamSettings.h"
#include "vistrel/imagesettings/SettingsTimings.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QStackedWidget>
#include <QTimer>
#include <QtTest>

#include <memory>

using vexa::pc::SettingsTimings;
using vexa::pc::sim::SimCamera;
using vexa::pc::sim::SimField;
using vexa::pc::sim::SimUnitKind;
using vexa::pc::test::ListedCameras;

namespace {

// Processing-unit selectors as the camera numbers them.
constexpr uint8_t kContrast = 0x03;
constexpr uint8_t kSaturation = 0x07;
constexpr uint8_t kWhiteBalance = 0x0A;
constexpr uint8_t kWhiteBalanceAuto = 0x0B;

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

}  // namespace

class TestCamSettings : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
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

private:
    std::unique_ptr<ListedCameras> m_cameras;
};

void TestCamSettings::initTestCase()
{
    m_cameras = std::make_unique<ListedCameras>();
    QVERIFY(m_cameras->monitoring());
    SettingsTimings::set({200});
}

void TestCamSettings::cleanupTestCase()
{
    m_cameras.reset();
    SettingsTimings::reset();
}

void TestCamSettings::cleanup()
{
    m_cameras->detachAll();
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
    dialog.show();
    QCOMPARE(child<QWidget>(&dialog, "wHDR")->isVisibleTo(&dialog), focusAndHdr);
    QCOMPARE(child<QWidget>(&dialog, "wFocus")->isVisibleTo(&dialog), focusAndHdr);
    QCOMPARE(dialog.height(), height);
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
    dialog.show();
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

    // Compensation 0..2 spans three rows of its table: row 2 reads "-2.3".
    auto* compensation = child<QSlider>(&dialog, "slExposureCompensate");
    QCOMPARE(compensation->maximum(), 2);
    QCOMPARE(compensation->value(), 2);
    QCOMPARE(child<QLabel>(&dialog, "lbExposureCompensateValue")->text(), QString("-2.3"));

    // Exposure time 1..10000: the end is in no table row, so positions are raw values.
    auto* shutter = child<QSlider>(&dialog, "slShutter");
    QCOMPARE(shutter->maximum(), 10000);
    QCOMPARE(shutter->value(), 156);
}

void TestCamSettings::sliderSendsToTheCamera()
{
    const auto camera = m_cameras->attach("vuro");
    QVERIFY(camera);
    CamSettings dialog(camera->serial(), nullptr);
    dialog.show();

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
    dialog.show();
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
    dialog.show();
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
    dialog.show();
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
    dialog.show();
    auto* button = child<QPushButton>(&dialog, "pbHDR");

    button->click();
    QTRY_COMPARE(camera->field(SimField::Hdr), hdr ? 0 : 1);
    button->click();  // within the lock: nothing
    QTest::qWait(50);
    QCOMPARE(camera->field(SimField::Hdr), hdr ? 0 : 1);
    QTest::qWait(250);  // the lock (shortened to 200 ms) is over
    button->click();
    QTRY_COMPARE(camera->field(SimField::Hdr), hdr);
}

void TestCamSettings::withoutCameraEverythingIsInert()
{
    CamSettings dialog(QStringLiteral("no-such-camera"), nullptr);
    dialog.show();
    const char* sliders[] = {"slManualFocus", "slExposureCompensate", "slShutter",
                             "slISO", "slColorTemperature", "slContrast",
                             "slSaturation", "slSharpness", "slHue"};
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
    QCOMPARE(told, QStringLiteral("The device did not answer. Please check its connection and try again."));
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
    dialog.show();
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
    dialog.show();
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
    dialog.show();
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
    dialog.show();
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

QTEST_MAIN(TestCamSettings)
#include "tst_camsettings.moc"
