#pragma once

#include "sim/SimField.h"
#include "sim/SimStandardControls.h"

#include <QByteArray>
#include <QString>

#include <array>
#include <cstdint>

namespace vexa::pc::sim {

struct SimModel;

// Everything a camera knows about itself: identity, settings, switches and standard-control
// values. Not thread-safe: the owning camera serialises access.
class SimCameraState
{
public:
    static constexpr int kUuidSize = 24;
    static constexpr int kSerialSize = 14;
    static constexpr int kMainSystem = 1;

    SimCameraState(const SimModel& model, const QString& serial, const QString& firmwareVersion);

    const SimModel& model() const { return m_model; }
    SimStandardControls& controls() { return m_controls; }
    const SimStandardControls& controls() const { return m_controls; }

    int field(SimField field) const;
    // Every setting and control back to its factory value; the identity stays.
    void restoreDefaults();
    // False when a standard control's range or the run states (1, 3, 4) refuse the value.
    // Other fields take any value; records report its low bytes.
    bool setField(SimField field, int value);

    QString serial() const { return m_serial; }
    void setSerial(const QString& serial);
    QString firmwareVersion() const { return m_firmwareVersion; }
    // "a.b.c.d" with parts 0..255; false (and nothing changed) for anything else.
    bool setFirmwareVersion(const QString& version);
    // The version packed one part a byte, the first part in the highest byte.
    uint32_t packedFirmwareVersion() const { return m_packedVersion; }
    // The camera's 24-byte unique id, fixed at manufacture (derived from model and serial).
    QByteArray uuid() const { return m_uuid; }
    int systemType() const { return m_systemType; }

    static bool packVersion(const QString& version, uint32_t& packed);

private:
    const SimModel& m_model;
    SimStandardControls m_controls;
    std::array<int, kSimFieldCount> m_fields{};
    QString m_serial;
    QString m_firmwareVersion;
    uint32_t m_packedVersion = 0;
    QByteArray m_uuid;
    int m_systemType = kMainSystem;
};

}  // namespace vexa::pc::sim
