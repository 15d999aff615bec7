#include "sim/camera/SimCameraState.h"

#include "sim/camera/SimModel.h"

#include <QCryptographicHash>
#include <QDebug>
#include <QStringList>

#include <cmath>
#include <optional>

namespace vexa::pc::sim {

using platform::UvcRequest;

namespace {

constexpr int kRunAwake = 1;
constexpr int kRunPrivacy = 4;
constexpr uint8_t kZoomAbsolute = 0x0B;
constexpr uint8_t kPanTiltAbsolute = 0x0D;
constexpr uint8_t kPanTiltRelative = 0x0E;
constexpr uint8_t kPrivacy = 0x11;
// PANTILT_ABSOLUTE counts arc seconds: 36 of them make a hundredth of a degree.
constexpr int kArcSecondsPerHundredth = 36;
// One step of PANTILT_RELATIVE's speed turns the gimbal 3 degrees per second.
constexpr double kRelativeSpeedStep = 300;

struct ControlLink
{
    SimField field;
    SimUnitKind unit;
    uint8_t selector;
};

// Fields that are the current value of a standard control.
constexpr ControlLink kControlLinks[] = {
    {SimField::AntiFlicker, SimUnitKind::ProcessingUnit, 0x05},
    {SimField::Zoom, SimUnitKind::CameraTerminal, kZoomAbsolute},
    {SimField::ManualFocus, SimUnitKind::CameraTerminal, 0x06},
    {SimField::AutoFocus, SimUnitKind::CameraTerminal, 0x08},
    {SimField::Privacy, SimUnitKind::CameraTerminal, kPrivacy},
};

std::optional<ControlLink> controlLink(SimField field)
{
    for (const ControlLink& link : kControlLinks) {
        if (link.field == field)
            return link;
    }
    return std::nullopt;
}

size_t indexOf(SimField field)
{
    return static_cast<size_t>(field);
}

}  // namespace

SimCameraState::SimCameraState(const SimModel& model, const QString& serial,
                               const QString& firmwareVersion,
                               const SimControlOptions& controlOptions)
    : m_model(model)
    , m_controlOptions(controlOptions)
    , m_controls(model, controlOptions)
{
    restoreDefaults();
    m_gimbal.place({});
    setSerial(serial);
    if (!setFirmwareVersion(firmwareVersion))
        setFirmwareVersion(QLatin1String(model.defaultFirmware));
    m_flash.factoryInstall(model, m_firmwareVersion);
    const QByteArray seed = QByteArray(model.name) + '/' + serial.toLatin1();
    m_uuid = QCryptographicHash::hash(seed, QCryptographicHash::Sha256).left(kUuidSize);
    writeFactoryLogs();
    if (!setAutoUpdateControls(controlOptions.autoUpdate))
        qWarning() << "Simulated camera: unknown controls among" << controlOptions.autoUpdate;
}

void SimCameraState::writeFactoryLogs()
{
    const QByteArray who = QByteArray(m_model.name) + " serial " + m_serial.toLatin1();
    m_files.put(QLatin1String(kRunningLog),
                "[0.000] boot " + who + " firmware " + m_firmwareVersion.toLatin1()
                    + "\n[1.250] uvc: video control ready\n[1.900] ai: tracker started\n");
    m_files.put(QLatin1String(kFactoryLog), "factory test " + who + ": passed\n");
}

void SimCameraState::restoreDefaults()
{
    m_controls = SimStandardControls(m_model, m_controlOptions);
    m_fields.fill(0);
    m_fields[indexOf(SimField::RunState)] = kRunAwake;
    m_fields[indexOf(SimField::AiEnabled)] = 1;
    m_fields[indexOf(SimField::GestureZoomFactor)] = 1500;
    m_presets.clear();
    m_bootPosition = SimBootPosition();
    m_gimbal.setLocked(false);
    goToBootPosition();
}

int SimCameraState::field(SimField field) const
{
    if (const auto link = controlLink(field))
        return static_cast<int>(m_controls.value(link->unit, link->selector));
    switch (field) {
    case SimField::RunState:
        return m_controls.value(SimUnitKind::CameraTerminal, kPrivacy) != 0
                   ? kRunPrivacy
                   : m_fields[indexOf(field)];
    case SimField::GestureControl:
        return m_fields[indexOf(SimField::GestureTarget)] != 0
               || m_fields[indexOf(SimField::GestureZoom)] != 0;
    case SimField::GimbalLock:
        return m_gimbal.isLocked() ? 1 : 0;
    default:
        return m_fields[indexOf(field)];
    }
}

bool SimCameraState::setField(SimField field, int value)
{
    if (field == SimField::Count)
        return false;
    if (const auto link = controlLink(field))
        return m_controls.setValue(link->unit, link->selector, value);
    switch (field) {
    case SimField::RunState:
        if (value != 1 && value != 3 && value != kRunPrivacy)
            return false;
        m_controls.setValue(SimUnitKind::CameraTerminal, kPrivacy, value == kRunPrivacy ? 1 : 0);
        if (value != kRunPrivacy)
            m_fields[indexOf(field)] = value;
        return true;
    case SimField::GestureControl:  // older firmware's single switch: both gestures at once
        m_fields[indexOf(SimField::GestureTarget)] = value != 0 ? 1 : 0;
        m_fields[indexOf(SimField::GestureZoom)] = value != 0 ? 1 : 0;
        return true;
    case SimField::GimbalLock:
        m_gimbal.setLocked(value != 0);
        return true;
    default:
        m_fields[indexOf(field)] = value;
        return true;
    }
}

bool SimCameraState::setSystemType(int type)
{
    if (type != kMainSystem && type != kUpgradeSystem)
        return false;
    m_systemType = type;
    return true;
}

bool SimCameraState::goToBootPosition()
{
    const SimBootPosition& boot = m_bootPosition;
    const SimAttitude target{static_cast<int>(std::lround(boot.x * 100.0)),
                             static_cast<int>(std::lround(boot.y * 100.0)),
                             static_cast<int>(std::lround(boot.z * 100.0))};
    if (!m_gimbal.moveTo(target))
        return false;
    setShownZoom(boot.zoom);
    return true;
}

int SimCameraState::standardRequest(SimUnitKind unit, UvcRequest request, uint8_t selector,
                                    uint8_t* data, int length, SimRequestError* error)
{
    const bool panTilt = unit == SimUnitKind::CameraTerminal
                         && (selector == kPanTiltAbsolute || selector == kPanTiltRelative);
    if (panTilt && request == UvcRequest::SetCur && m_gimbal.isLocked()) {
        if (error != nullptr)
            *error = SimRequestError::WrongState;
        return -1;
    }
    if (panTilt && request == UvcRequest::GetCur && selector == kPanTiltAbsolute) {
        const SimAttitude now = m_gimbal.attitude();
        m_controls.setValue(unit, selector, int64_t{now.z} * kArcSecondsPerHundredth, 0);
        m_controls.setValue(unit, selector, int64_t{now.y} * kArcSecondsPerHundredth, 1);
    }
    const int moved = m_controls.request(unit, request, selector, data, length, error);
    if (panTilt && request == UvcRequest::SetCur && moved > 0)
        applyPanTilt(selector);
    if (request == UvcRequest::GetInfo && moved == 1 && m_autoUpdate.count({unit, selector}) != 0)
        data[0] = static_cast<uint8_t>(data[0] | kInfoAutoUpdate);
    return moved;
}

bool SimCameraState::setAutoUpdateControls(const QStringList& names)
{
    std::set<ControlId> controls;
    for (const QString& name : names) {
        ControlId id{SimUnitKind::CameraTerminal, 0};
        if (!m_controls.findByName(name, id.unit, id.selector))
            return false;
        controls.insert(id);
    }
    m_autoUpdate = controls;
    return true;
}

void SimCameraState::applyPanTilt(uint8_t selector)
{
    const auto value = [&](int field) {
        return m_controls.value(SimUnitKind::CameraTerminal, selector, field);
    };
    const SimAttitude now = m_gimbal.attitude();
    if (selector == kPanTiltAbsolute) {
        m_gimbal.moveTo({now.x, static_cast<int>(value(1) / kArcSecondsPerHundredth),
                         static_cast<int>(value(0) / kArcSecondsPerHundredth)});
        return;
    }
    // bPanRelative, bPanSpeed, bTiltRelative, bTiltSpeed; a direction of 0 stops the axis.
    m_gimbal.moveAt(0, static_cast<double>(value(2) * value(3)) * kRelativeSpeedStep,
                    static_cast<double>(value(0) * value(1)) * kRelativeSpeedStep);
}

void SimCameraState::setZoomRatio(double ratio)
{
    const auto min = static_cast<double>(m_model.zoomMin);
    const auto max = static_cast<double>(m_model.zoomMax);
    if (!std::isfinite(ratio))
        return;
    const double raw = std::clamp(std::floor(min + (max - min) * (ratio - 1.0) + 0.5), min, max);
    m_controls.setValue(SimUnitKind::CameraTerminal, kZoomAbsolute, static_cast<int64_t>(raw));
}

void SimCameraState::setShownZoom(double factor)
{
    double scale = 1.0;
    if (m_model.is4K())
        scale = field(SimField::ScreenMode) != 0 ? 2.0 : 3.0;
    setZoomRatio(1.0 + (factor - 1.0) / scale);
}

void SimCameraState::setSerial(const QString& serial)
{
    m_serial = serial;
}

bool SimCameraState::setFirmwareVersion(const QString& version)
{
    uint32_t packed = 0;
    if (!packVersion(version, packed))
        return false;
    m_firmwareVersion = version;
    m_packedVersion = packed;
    return true;
}

bool SimCameraState::packVersion(const QString& version, uint32_t& packed)
{
    const QStringList parts = version.split(QLatin1Char('.'));
    if (parts.size() != 4)
        return false;
    uint32_t result = 0;
    for (const QString& part : parts) {
        bool ok = false;
        const uint value = part.toUInt(&ok, 10);
        if (!ok || value > 255)
            return false;
        result = (result << 8) | value;
    }
    packed = result;
    return true;
}

}  // namespace vexa::pc::sim
