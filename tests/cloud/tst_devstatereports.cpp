// The state reports of each camera model against the fake cloud on loopback, with simulated
// cameras in the process-wide camera list. Expected bodies come from state_report_vectors.py.
#include "cloud/CloudJobs.h"
#include "cloud/DevStateInfo.h"
#include "cloud/PushDevUsageState.h"
#include "cloud/StatisticsServer.h"
#include "comm/GlobalParams.h"

#include "tests/cloud/CloudTestEnvironment.h"
#include "tests/cloud/FakeCloud.h"
#include "tests/cloud/ReportCameras.h"
#include "tests/package/LogCapture.h"

#include "uvc/device/UvcDevice.h"

#include <QJsonDocument>
#include <QtTest>

#include <memory>

using namespace vexa::pc;
using sim::SimField;
using test::FakeCloud;
using test::ReportCameras;

namespace {

constexpr int kJobEndMs = 30000;

constexpr unsigned int kBothReports = PushDevUsageState::kMainStateFlag
                                      | PushDevUsageState::kExtStateFlag;

void runJob(PushDevUsageState* job)
{
    CloudJobs::start(job);
    QVERIFY(CloudJobs::waitForDone(kJobEndMs));
}

QJsonObject parsed(const QString& text)
{
    return QJsonDocument::fromJson(text.toUtf8()).object();
}

// Writes one preset record of the camera's own (the host refuses names this long) with a name
// of `nameLength` bytes.
bool storeRawPreset(const std::shared_ptr<sim::SimCamera>& camera, uint8_t id, int nameLength)
{
    uint8_t record[60] = {0x00, id};
    record[10] = uint8_t(nameLength);
    for (int i = 0; i < nameLength; ++i)
        record[11 + i] = uint8_t('a' + i % 26);
    return camera->request(platform::UvcRequest::SetCur, camera->unitIds().extensionUnit, 7, record,
                           int(sizeof(record)))
           == int(sizeof(record));
}

bool storePreset(UvcDevice& device, uint8_t id, int16_t tilt, int16_t pan, uint16_t zoom)
{
    UvcPreSetPosInfo info;
    info.id = id;
    info.y = tilt;
    info.z = pan;
    info.zoom = zoom;
    return device.presetPositionAdd(&info) == 0;
}

bool setBootPosition(const std::shared_ptr<sim::SimCamera>& camera, float tilt, float pan,
                     float zoom)
{
    const UvcDevices::DevicePtr device = ReportCameras::device(camera->serial());
    if (!device || device->aiSetGimbalBootPos(0, tilt, pan, zoom) != 0)
        return false;
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < 5000) {
        const sim::SimBootPosition boot = camera->bootPosition();
        if (boot.y == tilt && boot.z == pan && boot.zoom == zoom)
            return true;
        QTest::qWait(10);
    }
    return false;
}

void setImageControls(const std::shared_ptr<sim::SimCamera>& camera)
{
    const auto pu = sim::SimUnitKind::ProcessingUnit;
    QVERIFY(camera->setControlValue(pu, 0x0B, 0));     // white balance manual
    QVERIFY(camera->setControlValue(pu, 0x0A, 5000));  // at 5000 K
    QVERIFY(camera->setControlValue(pu, 0x02, -10));   // brightness
    QVERIFY(camera->setControlValue(pu, 0x13, 1));     // contrast automatic
    QVERIFY(camera->setControlValue(pu, 0x07, 70));    // saturation
    QVERIFY(camera->setControlValue(pu, 0x08, 30));    // sharpness
    QVERIFY(camera->setControlValue(pu, 0x06, 15));    // hue, manual
}

}  // namespace

class TestDevStateReports : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanupTestCase();

    void reportsOfEachModel_data();
    void reportsOfEachModel();
    void flagsSelectReports_data();
    void flagsSelectReports();
    void zoomScale_data();
    void zoomScale();
    void selaBackground_data();
    void selaBackground();
    void nonUsbCameraGetsNoReport();
    void unknownProductGetsNoReport();
    void unlistedCameraGetsNoReport();
    void placeholderHostGetsNoReport();
    void readyBodyOfUnknownTypeIsRefused();

private:
    // Reports that reached the fake cloud, after an echo request shows that all have arrived.
    QList<QJsonObject> reportsSoFar();

    std::unique_ptr<FakeCloud> m_cloud;
    std::unique_ptr<ReportCameras> m_cameras;
    std::shared_ptr<sim::SimCamera> m_vuro;
    std::shared_ptr<sim::SimCamera> m_vuro4k;
    std::shared_ptr<sim::SimCamera> m_sela;
    std::shared_ptr<sim::SimCamera> m_sela4k;
};

void TestDevStateReports::initTestCase()
{
    test::setUpCloudTestEnvironment();
    m_cloud = std::make_unique<FakeCloud>();
    QVERIFY(m_cloud->isUp());
    m_cameras = std::make_unique<ReportCameras>();
    m_vuro = m_cameras->attach("vuro", "VURO00000001");
    m_vuro4k = m_cameras->attach("vuro4k", "VURO4K0000001");
    m_sela = m_cameras->attach("sela", "SELA00000001");
    m_sela4k = m_cameras->attach("sela4k", "SELA4K0000001");
    QVERIFY(m_vuro && m_vuro4k && m_sela && m_sela4k);

    // The scenarios of state_report_vectors.py.
    QVERIFY(ReportCameras::setStatus(m_vuro, {{SimField::RunState, 3},
                                              {SimField::AiTargetLock, 1},
                                              {SimField::Zoom, 150},
                                              {SimField::SleepTime, 300},
                                              {SimField::TrackMode, 1},
                                              {SimField::FaceExposure, 1},
                                              {SimField::AntiFlicker, 2},
                                              {SimField::NoiseCancellation, 0},
                                              {SimField::Hdr, 1},
                                              {SimField::ScreenMode, 0}}));
    setImageControls(m_vuro);
    QVERIFY(setBootPosition(m_vuro, -12.5f, 30.25f, 1.75f));
    QVERIFY(storePreset(*ReportCameras::device("VURO00000001"), 0, -300, 1250, 150));
    QVERIFY(storePreset(*ReportCameras::device("VURO00000001"), 2, 100, -200, 200));
    QVERIFY(ReportCameras::turnGimbal(m_vuro, 10, -5));

    QVERIFY(ReportCameras::setStatus(m_vuro4k, {{SimField::RunState, 1},
                                                {SimField::AiTargetLock, 0},
                                                {SimField::Zoom, 400},
                                                {SimField::SleepTime, -1},
                                                {SimField::TrackMode, 1},
                                                {SimField::TrackModeVertical, 0},
                                                {SimField::FaceExposure, 0},
                                                {SimField::AntiFlicker, 1},
                                                {SimField::NoiseCancellation, 1},
                                                {SimField::Hdr, 1},
                                                {SimField::ScreenMode, 1},
                                                {SimField::AutoFocus, 1},
                                                {SimField::FaceFocus, 1}}));
    // The camera answers presets 0 and 1 and fails on preset 2, whose name is too long to read
    // back; the report then takes all three from the settings file.
    QVERIFY(storeRawPreset(m_vuro4k, 2, 48));
    GlobalParams& params = GlobalParams::get();
    params.addOneDevInfo(QStringLiteral("KALVEN_Vistrel_VURO4K0000001"),
                         QStringLiteral("VURO4K0000001"));
    params.setPreposParam(QStringLiteral("VURO4K0000001"),
                          {0, -300, 1250, QStringLiteral("desk"), 1.5, true}, 0);
    params.setPreposParam(QStringLiteral("VURO4K0000001"),
                          {0, 50, -75, QStringLiteral("door"), 2.0, true}, 2);

    QVERIFY(ReportCameras::setStatus(m_sela, {{SimField::RunState, 4},
                                              {SimField::MediaMode, 1},
                                              {SimField::BackgroundMode, 18},
                                              {SimField::MaskLevel, 40},
                                              {SimField::Zoom, 100},
                                              {SimField::AutoFramingSize, 1},
                                              {SimField::SleepTime, 600},
                                              {SimField::FaceExposure, 0},
                                              {SimField::AntiFlicker, 0},
                                              {SimField::NoiseCancellation, 1},
                                              {SimField::Hdr, 1},
                                              {SimField::AutoFocus, 1},
                                              {SimField::FaceFocus, 0},
                                              {SimField::ScreenMode, 1}}));
    QVERIFY(ReportCameras::turnGimbal(m_sela, -20, 7));

    QVERIFY(ReportCameras::setStatus(m_sela4k, {{SimField::RunState, 1},
                                                {SimField::MediaMode, 2},
                                                {SimField::BackgroundMode, 0},
                                                {SimField::Zoom, 250},
                                                {SimField::AutoFramingSize, 0},
                                                {SimField::SleepTime, 0},
                                                {SimField::FaceExposure, 1},
                                                {SimField::AntiFlicker, 1},
                                                {SimField::NoiseCancellation, 0},
                                                {SimField::Hdr, 0},
                                                {SimField::AutoFocus, 0},
                                                {SimField::FaceFocus, 1},
                                                {SimField::ScreenMode, 0}}));
}

void TestDevStateReports::init()
{
    QVERIFY(m_cloud->configure({}));
    m_cloud->becomeTheCloud();
}

void TestDevStateReports::cleanupTestCase()
{
    m_cameras.reset();
}

QList<QJsonObject> TestDevStateReports::reportsSoFar()
{
    const int before = m_cloud->requests().size();
    // A ready body posts without reading the camera; its arrival shows all earlier did.
    CloudJobs::start(new PushDevUsageState(QJsonObject{{"sn", "VURO00000001"}, {"echo", true}},
                                           PushDevUsageState::VuroMainEvent));
    CloudJobs::waitForDone(kJobEndMs);
    QElapsedTimer clock;
    clock.start();
    QList<QJsonObject> out = m_cloud->requests();
    while (out.size() <= before && clock.elapsed() < kJobEndMs) {
        QTest::qWait(10);
        out = m_cloud->requests();
    }
    if (!out.isEmpty())
        out.removeLast();
    return out;
}

void TestDevStateReports::reportsOfEachModel_data()
{
    QTest::addColumn<QString>("sn");
    QTest::addColumn<QString>("mainPath");
    QTest::addColumn<QString>("mainBody");
    QTest::addColumn<QString>("extPath");
    QTest::addColumn<QString>("extBody");
    QTest::addColumn<QStringList>("criticals");  // what the camera layer logs on the way

    // Output of state_report_vectors.py.
    QTest::newRow("vuro")
        << "VURO00000001"
        << "/dev/vuro/main_status/submit"
        << R"({"auto_framing":"OFF","platform":"Hi3516DV300","pos_p":"36000","pos_t":"-18000","pos_z":"1.5","sn":"VURO00000001","state":"Sleep","tracking":"YES","version":"1.3.8.15"})"
        << "/dev/vuro/ext_status/submit"
        << R"({"anti_flicker":"60Hz","auto_sleep":"300s","brightness":"-10","contrast":"AUTO","face_ae":true,"hue":"15","init_pos_p":"30.25","init_pos_t":"-12.50","init_pos_z":"1.75","noise_cancellation":false,"platform":"Hi3516DV300","preset_1_pos_p":"12.5","preset_1_pos_t":"-3","preset_1_pos_z":"1.5","preset_1_used":true,"preset_2_pos_p":"0","preset_2_pos_t":"0","preset_2_pos_z":"0","preset_2_used":false,"preset_3_pos_p":"-2","preset_3_pos_t":"1","preset_3_pos_z":"2","preset_3_used":true,"saturation":"70","sharpness":"30","sn":"VURO00000001","tracking_mode":"HEADROOM","version":"1.3.8.15","white_balance":"5000K"})"
        << QStringList();
    QTest::newRow("vuro4k portrait, preset 2 unreadable")
        << "VURO4K0000001"
        << "/dev/vuro4k/main_status/submit"
        << R"({"auto_framing":"OFF","platform":"SSC339G","pos_p":"0","pos_t":"0","pos_z":"4","sn":"VURO4K0000001","state":"NORMAL","tracking":"NO","version":"2.0.4.31"})"
        << "/dev/vuro4k/ext_status/submit"
        << R"({"anti_flicker":"50Hz","auto_focus":true,"auto_sleep":"OFF","brightness":"0","contrast":"50","face_ae":false,"face_focus":true,"hdr":true,"hue":"0","init_pos_p":"0.00","init_pos_t":"0.00","init_pos_z":"1.00","landscape_or_portrait":"PORTRAIT","noise_cancellation":true,"platform":"SSC339G","preset_1_pos_p":"12.5","preset_1_pos_t":"-3","preset_1_pos_z":"2.5","preset_1_used":true,"preset_2_pos_p":"0","preset_2_pos_t":"0","preset_2_pos_z":"1","preset_2_used":false,"preset_3_pos_p":"-0.75","preset_3_pos_t":"0.5","preset_3_pos_z":"4","preset_3_used":true,"saturation":"64","sharpness":"50","sn":"VURO4K0000001","tracking_mode":"NORMAL","version":"2.0.4.31","white_balance":"AUTO"})"
        << QStringList{"Preset info name len error 48"};
    QTest::newRow("sela background blur")
        << "SELA00000001"
        << "/dev/sela/main_status/submit"
        << R"({"auto_framing":"OFF","auto_framing_size":"UPPER BODY","background_blur":"40","background_enabled":true,"background_green_color":"OFF","background_replacement_image_index":"OFF","crop_cx":"-72000","crop_cy":"25200","platform":"SSC336Q","sn":"SELA00000001","state":"PRIVACY","version":"1.1.6.9","view":"1","zoom_ratio":"1"})"
        << "/dev/sela/ext_status/submit"
        << R"({"anti_flicker":"OFF","auto_focus":true,"auto_sleep":"600s","brightness":"0","contrast":"50","face_ae":false,"face_focus":false,"hdr":true,"hue":"0","noise_cancellation":true,"platform":"SSC336Q","saturation":"64","screen_mode":"PORTRAIT","sharpness":"50","sn":"SELA00000001","version":"1.1.6.9","white_balance":"AUTO"})"
        << QStringList();
    QTest::newRow("sela4k auto framing")
        << "SELA4K0000001"
        << "/dev/sela4k/main_status/submit"
        << R"({"auto_framing":"ON","auto_framing_size":"CLOSEUP","background_blur":"OFF","background_enabled":false,"background_green_color":"BLUE","background_replacement_image_index":"OFF","crop_cx":"OFF","crop_cy":"OFF","platform":"SSC339G","sn":"SELA4K0000001","state":"NORMAL","version":"2.1.0.3","view":"OFF","zoom_ratio":"2.5"})"
        << "/dev/sela4k/ext_status/submit"
        << R"({"anti_flicker":"50Hz","auto_focus":false,"auto_sleep":"OFF","brightness":"0","contrast":"50","face_ae":true,"face_focus":false,"hdr":false,"hue":"0","noise_cancellation":false,"platform":"SSC339G","saturation":"64","screen_mode":"LANDSCAPE","sharpness":"50","sn":"SELA4K0000001","version":"2.1.0.3","white_balance":"AUTO"})"
        << QStringList();
}

void TestDevStateReports::reportsOfEachModel()
{
    QFETCH(QString, sn);
    QFETCH(QString, mainPath);
    QFETCH(QString, mainBody);
    QFETCH(QString, extPath);
    QFETCH(QString, extBody);
    QFETCH(QStringList, criticals);
    test::LogCapture log;

    runJob(new PushDevUsageState(sn, kBothReports));

    QTRY_COMPARE(m_cloud->requests().size(), 2);
    const QList<QJsonObject> requests = m_cloud->requests();
    QCOMPARE(requests[0].value("method").toString(), QStringLiteral("POST"));
    QCOMPARE(requests[0].value("path").toString(), mainPath);
    QCOMPARE(parsed(requests[0].value("body").toString()), parsed(mainBody));
    QCOMPARE(requests[1].value("path").toString(), extPath);
    QCOMPARE(parsed(requests[1].value("body").toString()), parsed(extBody));
    // Compact JSON with the headers of every cloud exchange; no keys of the fixed reports.
    const QJsonObject headers = requests[1].value("headers").toObject();
    QCOMPARE(headers.value("content-type").toString(), QStringLiteral("application/json"));
    QCOMPARE(headers.value("content-length").toString(),
             QString::number(requests[1].value("body").toString().toUtf8().size()));
    QVERIFY(!requests[1].value("body").toString().contains(QLatin1Char(' ')));
    QCOMPARE(log.messages(QtCriticalMsg), criticals);
}

void TestDevStateReports::flagsSelectReports_data()
{
    QTest::addColumn<uint>("flags");
    QTest::addColumn<QStringList>("paths");

    QTest::newRow("main only") << 0x10000u << QStringList{"/dev/sela/main_status/submit"};
    QTest::newRow("extended only") << 0x20000u << QStringList{"/dev/sela/ext_status/submit"};
    QTest::newRow("both, main first")
        << 0x30000u << QStringList{"/dev/sela/main_status/submit", "/dev/sela/ext_status/submit"};
    QTest::newRow("other bits ignored") << 0xF10000u << QStringList{"/dev/sela/main_status/submit"};
    QTest::newRow("neither bit") << 0x40000u << QStringList();
}

void TestDevStateReports::flagsSelectReports()
{
    QFETCH(uint, flags);
    QFETCH(QStringList, paths);

    runJob(new PushDevUsageState(QStringLiteral("SELA00000001"), flags));

    QStringList sent;
    for (const QJsonObject& request : reportsSoFar())
        sent << request.value("path").toString();
    QCOMPARE(sent, paths);
}

void TestDevStateReports::zoomScale_data()
{
    QTest::addColumn<QString>("sn");
    QTest::addColumn<int>("raw");
    QTest::addColumn<QString>("ratio");

    // Raw ranges: Vuro 100-200, Vuro4K 100-400.
    QTest::newRow("vuro bottom") << "VURO00000001" << 100 << "1";
    QTest::newRow("vuro top") << "VURO00000001" << 200 << "2";
    QTest::newRow("vuro 37 %") << "VURO00000001" << 137 << "1.37";
    QTest::newRow("vuro4k bottom") << "VURO4K0000001" << 100 << "1";
    QTest::newRow("vuro4k top") << "VURO4K0000001" << 400 << "4";
    QTest::newRow("vuro4k 1 %") << "VURO4K0000001" << 103 << "1.03";
}

void TestDevStateReports::zoomScale()
{
    QFETCH(QString, sn);
    QFETCH(int, raw);
    QFETCH(QString, ratio);
    const std::shared_ptr<sim::SimCamera> camera = sn == QLatin1String("VURO00000001") ? m_vuro
                                                                                       : m_vuro4k;
    const int before = camera->field(SimField::Zoom);

    QVERIFY(ReportCameras::setStatus(camera, {{SimField::Zoom, raw}}));
    const QJsonObject report = vuroMainStateInfo(sn);
    QVERIFY(ReportCameras::setStatus(camera, {{SimField::Zoom, before}}));

    QCOMPARE(report.value("pos_z").toString(), ratio);
}

void TestDevStateReports::selaBackground_data()
{
    QTest::addColumn<int>("option");
    QTest::addColumn<QString>("blur");
    QTest::addColumn<QString>("color");
    QTest::addColumn<QString>("image");

    QTest::newRow("blue screen") << 0 << "OFF"
                                 << "BLUE"
                                 << "OFF";
    QTest::newRow("green screen") << 1 << "OFF"
                                  << "GREEN"
                                  << "OFF";
    QTest::newRow("replacement image") << 17 << "OFF"
                                       << "OFF"
                                       << "ON";
    QTest::newRow("blur level 40") << 18 << "40"
                                   << "OFF"
                                   << "OFF";
    QTest::newRow("unknown option") << 5 << "OFF"
                                    << "OFF"
                                    << "OFF";
}

void TestDevStateReports::selaBackground()
{
    QFETCH(int, option);
    QFETCH(QString, blur);
    QFETCH(QString, color);
    QFETCH(QString, image);

    QVERIFY(ReportCameras::setStatus(m_sela, {{SimField::BackgroundMode, option}}));
    const QJsonObject report = selaMainStateInfo(QStringLiteral("SELA00000001"));
    QVERIFY(ReportCameras::setStatus(m_sela, {{SimField::BackgroundMode, 18}}));

    QCOMPARE(report.value("background_blur").toString(), blur);
    QCOMPARE(report.value("background_green_color").toString(), color);
    QCOMPARE(report.value("background_replacement_image_index").toString(), image);
    QVERIFY(report.value("background_enabled").isBool());
}

void TestDevStateReports::nonUsbCameraGetsNoReport()
{
    const UvcDevices::DevicePtr device = ReportCameras::device("VURO00000001");
    device->setDevMode(UvcDevice::DevModeUpgrade);
    QJsonObject out{{"stale", 1}};
    const auto type = getMainStateInfo(QStringLiteral("VURO00000001"), out);
    const QJsonObject ext = vuroExtStateInfo(QStringLiteral("VURO00000001"));
    runJob(new PushDevUsageState(QStringLiteral("VURO00000001"), kBothReports));
    device->setDevMode(UvcDevice::DevModeUvc);

    QCOMPARE(type, PushDevUsageState::VuroMainState);
    QCOMPARE(out, QJsonObject());
    QCOMPARE(ext, QJsonObject());
    QCOMPARE(reportsSoFar(), QList<QJsonObject>());
}

void TestDevStateReports::unknownProductGetsNoReport()
{
    const auto camera = m_cameras->attach("unknown", "OTHER0000001");
    QVERIFY(camera);
    QJsonObject out{{"stale", 1}};
    QCOMPARE(getExtStateInfo(QStringLiteral("OTHER0000001"), out),
             PushDevUsageState::DevUsageStateNone);
    QCOMPARE(out, QJsonObject());
    test::LogCapture log;
    runJob(new PushDevUsageState(QStringLiteral("OTHER0000001"), kBothReports));
    QVERIFY(m_cameras->detach(camera));

    QCOMPARE(reportsSoFar(), QList<QJsonObject>());
    QCOMPARE(log.messages(QtCriticalMsg), QStringList());
}

void TestDevStateReports::unlistedCameraGetsNoReport()
{
    QJsonObject out{{"stale", 1}};
    QCOMPARE(getMainStateInfo(QStringLiteral("NOSUCHCAMERA"), out),
             PushDevUsageState::DevUsageStateNone);
    QCOMPARE(out, QJsonObject());
    QCOMPARE(selaMainStateInfo(QStringLiteral("NOSUCHCAMERA")), QJsonObject());
    test::LogCapture log;
    runJob(new PushDevUsageState(QStringLiteral("NOSUCHCAMERA"), kBothReports));
    runJob(new PushDevUsageState(QJsonObject{{"sn", "NOSUCHCAMERA"}, {"action", "zooming"}},
                                 PushDevUsageState::VuroMainEvent));

    QCOMPARE(reportsSoFar(), QList<QJsonObject>());
    QCOMPARE(log.messages(QtCriticalMsg), QStringList());
}

// Neither a state report nor an event goes to a placeholder host; the log says so once.
void TestDevStateReports::placeholderHostGetsNoReport()
{
    StatisticsServer::setBaseForTesting(QStringLiteral("http://state.kalven.invalid:10007"));
    test::LogCapture log;
    runJob(new PushDevUsageState(QStringLiteral("VURO00000001"), kBothReports));
    runJob(new PushDevUsageState(QJsonObject{{"sn", "VURO00000001"}, {"action", "zooming"}},
                                 PushDevUsageState::VuroMainEvent));
    m_cloud->becomeTheCloud();

    QCOMPARE(log.messages(QtInfoMsg).filter("placeholder"),
             QStringList{"Statistics host state.kalven.invalid is a placeholder of the build: "
                         "usage reports are not sent"});
    QCOMPARE(log.messages(QtWarningMsg), QStringList());
    QCOMPARE(reportsSoFar(), QList<QJsonObject>());
}

void TestDevStateReports::readyBodyOfUnknownTypeIsRefused()
{
    test::LogCapture log;
    runJob(new PushDevUsageState(QJsonObject{{"sn", "VURO00000001"}},
                                 PushDevUsageState::DevUsageStateNone));
    runJob(new PushDevUsageState(QJsonObject{{"sn", "VURO00000001"}},
                                 PushDevUsageState::DevUsageStateType(8)));
    runJob(new PushDevUsageState());

    QCOMPARE(reportsSoFar(), QList<QJsonObject>());
    // The default job names no camera and so never gets as far as its type.
    QCOMPARE(log.messages(QtCriticalMsg), (QStringList{"Unknown type = 108", "Unknown type = 8"}));
}

QTEST_GUILESS_MAIN(TestDevStateReports)
#include "tst_devstatereports.moc"
