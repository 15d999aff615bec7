#include "tests/vistrel/mainwindow/MainWindowRig.h"

#include "tests/cloud/CloudTestEnvironment.h"
#include "tests/support/TestSupport.h"

#include "comm/MonotonicClock.h"
#include "sim/camera/SimCameraState.h"
#include "sim/camera/SimModel.h"
#include "sim/camera/SimStatusRecord.h"
#include "sim/responder/SimFrameCodec.h"
#include "uvc/device/DeviceTimings.h"
#include "uvc/device/UvcDevice.h"
#include "uvc/device/UvcDevices.h"
#include "vistrel/mainwindow/DevButton.h"
#include "vistrel/mainwindow/MainUserUi.h"
#include "vistrel/mainwindow/MainWindowTimings.h"

#include <QApplication>
#include <QJsonDocument>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QtEndian>
#include <QtTest>

#include <cstring>

namespace vexa::pc::test {

FakeCloud& setUpMainWindowEnvironment()
{
    setUpCloudTestEnvironment();
    static FakeCloud cloud;
    static bool done = false;
    if (!done) {
        done = true;
        cloud.becomeTheCloud();
        DeviceTimings::set({20, 40, 100, 100});
        MainWindowTimings::Values timings;
        // No application-update offer pops up during a test.
        timings.softwareCheckMs = 24 * 3600 * 1000;
        // Long enough that a click right after a Resume still falls within the block on a
        // busy machine.
        timings.resumeBlockMs = 1500;
        timings.factoryResetWaitMs = 300;
        timings.logPreparePauseMs = 50;
        timings.addressChangePauseMs = 100;
        timings.netModeWaitMs = 500;
        timings.netModeLookMs = 100;
        MainWindowTimings::set(timings);
    }
    return cloud;
}

MainWindowRig& MainWindowRig::instance()
{
    static MainWindowRig rig;
    return rig;
}

MainWindowRig::MainWindowRig()
{
    setUpMainWindowEnvironment();
    m_window = std::make_unique<MainUserUi>();
}

MainWindowRig::~MainWindowRig()
{
    stop();
}

bool MainWindowRig::clear()
{
    // Also the cameras off the bus for a restart (not attached then): one that a flow restarted
    // at its end would otherwise come back in the next test.
    for (const auto& camera : qAsConst(m_cameras))
        detach(camera);
    m_cameras.clear();
    if (!m_window)
        return false;
    // Buttons a test added by hand have no camera on the bus to take them away.
    if (!QTest::qWaitFor([] { return UvcDevices::get().devList().isEmpty(); }, 10000))
        return false;
    for (const DevButton* button : QList<DevButton*>(m_window->devBtnList)) {
        if (button->bound)
            m_window->onDevChanged(button->devInfo.dev_sn.toLatin1(), false);
    }
    if (!waitForBound(0))
        return false;
    // Past the zoom throttle of the previous test.
    QTest::qWait(110);
    forgetReports();
    return true;
}

std::shared_ptr<sim::SimCamera> MainWindowRig::attach(const QString& model, const QString& serial,
                                                      const QString& firmware)
{
    sim::SimCameraConfig config;
    config.model = model;
    config.serial = serial;
    config.firmwareVersion = firmware;
    const auto camera = fx.attach(config);
    m_cameras.append(camera);
    return camera;
}

void MainWindowRig::detach(const std::shared_ptr<sim::SimCamera>& camera)
{
    fx.bus().detach(camera->locationId());
}

bool MainWindowRig::stop()
{
    m_window.reset();
    return UvcDevices::get().devList().isEmpty();
}

bool MainWindowRig::waitForBound(int count)
{
    QElapsedTimer clock;
    clock.start();
    while (m_window && clock.elapsed() < 10000) {
        int bound = 0;
        for (const DevButton* button : m_window->devBtnList)
            bound += button->bound ? 1 : 0;
        if (bound == count && (count > 0 || m_window->devBtnList.size() == 1))
            return true;
        QTest::qWait(10);
    }
    return false;
}

QStringList MainWindowRig::buttonNames() const
{
    QStringList names;
    for (const DevButton* button : m_window->devBtnList)
        names.append(button->text());
    return names;
}

DevButton* MainWindowRig::buttonOf(const QString& serial) const
{
    for (DevButton* button : m_window->devBtnList) {
        if (button->devInfo.dev_sn == serial)
            return button;
    }
    return nullptr;
}

QSharedPointer<UvcDevice> MainWindowRig::device(const QString& serial) const
{
    return UvcDevices::get().getDevBySn(serial);
}

CameraStatus MainWindowRig::status(int runState, int zoomRaw, bool locked)
{
    CameraStatus record;
    record.bytes[CameraStatus::VuroRunState] = uint8_t(runState);
    record.bytes[CameraStatus::VuroZoom] = uint8_t(zoomRaw & 0xFF);
    record.bytes[CameraStatus::VuroZoom + 1] = uint8_t(zoomRaw >> 8);
    record.bytes[CameraStatus::VuroAiTargetLock] = locked ? 1 : 0;
    return record;
}

CameraStatus MainWindowRig::status(const QString& model,
                                   const QList<QPair<sim::SimField, int>>& settings)
{
    const sim::SimModel* found = sim::SimModel::find(model);
    CameraStatus record;
    if (!found)
        return record;
    sim::SimCameraState state(*found, QStringLiteral("RIGRECORD00001"),
                              QLatin1String(found->defaultFirmware));
    for (const auto& setting : settings)
        state.setField(setting.first, setting.second);
    const QByteArray bytes = sim::SimStatusRecord::build(state);
    std::memcpy(record.bytes, bytes.constData(),
                size_t(qMin(bytes.size(), int(CameraStatus::kCameraBytes))));
    return record;
}

void MainWindowRig::feedStatus(const CameraStatus& record)
{
    m_window->camera.lastCtrlTime = MonotonicClock::nowMs() - 1000;
    m_window->onDevStateUpdate(record);
}

BoxAnswerer::BoxAnswerer(bool yes)
    : m_yes(yes)
    , m_timer(std::make_unique<QTimer>())
{
    QObject::connect(m_timer.get(), &QTimer::timeout, [this] { poll(); });
    m_timer->start(20);
}

BoxAnswerer::~BoxAnswerer() = default;

// A message box is a top-level window with the buttons pbYes and pbNo and the text lbContent.
void BoxAnswerer::poll()
{
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        auto* yes = widget->findChild<QPushButton*>(QStringLiteral("pbYes"));
        auto* content = widget->findChild<QLabel*>(QStringLiteral("lbContent"));
        if (!widget->isVisible() || !yes || !content || m_seen.contains(widget))
            continue;
        m_seen.append(widget);
        m_texts.append(content->text());
        auto* no = widget->findChild<QPushButton*>(QStringLiteral("pbNo"));
        QPushButton* answer = m_yes || !no ? yes : no;
        QTimer::singleShot(0, answer, &QPushButton::click);
    }
}

QString uniqueSerial(const char* stem)
{
    static int counter = 0;
    return QStringLiteral("%1%2P%3")
        .arg(QLatin1String(stem))
        .arg(++counter)
        .arg(QCoreApplication::applicationPid() % 10000);
}

namespace {

// AI command 0x023 carries the two speeds as little-endian floats at payload bytes 5 and 9;
// AI command 0x051 switches AI following with payload byte 1.
constexpr int kAiSet = 3;
constexpr int kSpeedControl = 0x023;
constexpr int kAiFollowing = 0x051;
constexpr int kFrameSelector = 2;

float f32At(const QByteArray& bytes, int offset)
{
    const quint32 raw = qFromLittleEndian<quint32>(bytes.constData() + offset);
    float value = 0;
    std::memcpy(&value, &raw, sizeof value);
    return value;
}

}  // namespace

QList<SteeringCommand> steeringCommands(const UvcSimFixture& fx)
{
    QList<SteeringCommand> out;
    for (const sim::SimTraceRecord& record : fx.requests()) {
        sim::SimFrame frame;
        if (record.request != platform::UvcRequest::SetCur || record.selector != kFrameSelector
            || sim::SimFrameCodec::decode(reinterpret_cast<const uint8_t*>(record.data.constData()),
                                          record.data.size(), frame)
                   != sim::SimFrameCheck::Ok
            || frame.commandSet() != kAiSet)
            continue;
        SteeringCommand command;
        command.locationId = record.locationId;
        if (frame.commandId() == kSpeedControl && frame.payload.size() >= 13) {
            command.speed = true;
            command.vertical = f32At(frame.payload, 5);
            command.horizontal = f32At(frame.payload, 9);
        } else if (frame.commandId() == kAiFollowing && frame.payload.size() >= 2) {
            command.aiOn = frame.payload.at(1) != 0;
        } else {
            continue;
        }
        out.append(command);
    }
    return out;
}

QList<SteeringCommand> steeringCommands(const UvcSimFixture& fx, uint32_t locationId)
{
    QList<SteeringCommand> out;
    for (const SteeringCommand& command : steeringCommands(fx)) {
        if (command.locationId == locationId)
            out.append(command);
    }
    return out;
}

QList<QPair<float, float>> speedRequests(const sim::SimCamera& camera)
{
    QList<QPair<float, float>> out;
    for (const sim::SimFrame& frame : camera.receivedRequests()) {
        if (frame.commandId() == kSpeedControl && frame.payload.size() >= 13)
            out.append({f32At(frame.payload, 5), f32At(frame.payload, 9)});
    }
    return out;
}

QList<QJsonObject> actionReports(const QString& action)
{
    QList<QJsonObject> out;
    for (const QJsonObject& request : setUpMainWindowEnvironment().requests()) {
        const QJsonObject body =
            QJsonDocument::fromJson(request.value(QStringLiteral("body")).toString().toUtf8())
                .object();
        if (body.value(QStringLiteral("action")).toString() == action)
            out.append(body);
    }
    return out;
}

void forgetReports()
{
    setUpMainWindowEnvironment().configure({});
}

}  // namespace vexa::pc::test
