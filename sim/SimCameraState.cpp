#include "sim/SimCameraState.h"

#include "sim/SimModel.h"

#include <QCryptographicHash>
#include <QStringList>

#include <optional>

namespace vexa::pc::sim {

namespace {

constexpr int kRunAwake = 1;
constexpr int kRunPrivacy = 4;

struct ControlLink
{
    SimField field;
    SimUnitKind unit;
    uint8_t selector;
};

// Fields that are the current value of a standard control.
constexpr ControlLink kControlLinks[] = {
    {SimField::AntiFlicker, SimUnitKind::ProcessingUnit, 0x05},
    {SimField::Zoom, SimUnitKind::CameraTerminal, 0x0B},
    {SimField::ManualFocus, SimUnitKind::CameraTerminal, 0x06},
    {SimField::AutoFocus, SimUnitKind::CameraTerminal, 0x08},
    {SimField::Privacy, SimUnitKind::CameraTerminal, 0x11},
};

std::optional<ControlLink> controlLink(SimField field)
{
    for (const ControlLink& link : kControlLinks) {
        if (link.field == field)
            return link;
    }
    return std::nullopt;
}

}  // namespace

SimCameraState::SimCameraState(const SimModel& model, const QString& serial,
                               const QString& firmwareVersion)
    : m_model(model), m_controls(model)
{
    restoreDefaults();
    setSerial(serial);
    if (!setFirmwareVersion(firmwareVersion))
        setFirmwareVersion(QLatin1String(model.defaultFirmware));
    const QByteArray seed = QByteArray(model.name) + '/' + serial.toLatin1();
    m_uuid = QCryptographicHash::hash(seed, QCryptographicHash::Sha256).left(kUuidSize);
}

void SimCameraState::restoreDefaults()
{
    m_controls = SimStandardControls(m_model);
    m_fields.fill(0);
    m_fields[static_cast<size_t>(SimField::RunState)] = kRunAwake;
    m_fields[static_cast<size_t>(SimField::AiEnabled)] = 1;
    m_fields[static_cast<size_t>(SimField::GestureZoomFactor)] = 1500;
}

int SimCameraState::field(SimField field) const
{
    if (const auto link = controlLink(field))
        return static_cast<int>(m_controls.value(link->unit, link->selector));
    const int stored = m_fields[static_cast<size_t>(field)];
    if (field == SimField::RunState && m_controls.value(SimUnitKind::CameraTerminal, 0x11) != 0)
        return kRunPrivacy;
    return stored;
}

bool SimCameraState::setField(SimField field, int value)
{
    if (field == SimField::Count)
        return false;
    if (const auto link = controlLink(field))
        return m_controls.setValue(link->unit, link->selector, value);
    if (field == SimField::RunState) {
        if (value != 1 && value != 3 && value != kRunPrivacy)
            return false;
        m_controls.setValue(SimUnitKind::CameraTerminal, 0x11, value == kRunPrivacy ? 1 : 0);
        if (value == kRunPrivacy)
            return true;
    }
    m_fields[static_cast<size_t>(field)] = value;
    return true;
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
