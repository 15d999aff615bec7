#pragma once

#include "sim/camera/SimActionQueue.h"
#include "sim/camera/SimClock.h"
#include "sim/camera/SimField.h"
#include "sim/camera/SimGimbal.h"
#include "sim/camera/SimPresets.h"
#include "sim/camera/SimStandardControls.h"
#include "sim/responder/SimRequestLog.h"
#include "sim/transfer/SimFileStore.h"
#include "sim/upgrade/SimFlash.h"

#include <QByteArray>
#include <QString>

#include <array>
#include <cstdint>
#include <set>

namespace vexa::pc::sim {

struct SimModel;

// The attitude (degrees) and zoom (the factor the host shows, 1.0 = no zoom) the gimbal takes
// at power-on and on request.
struct SimBootPosition
{
    float x = 0;
    float y = 0;
    float z = 0;
    float zoom = 1.0f;
};

// Everything a camera knows about itself: identity, settings, switches and standard-control
// values. Not thread-safe: the owning camera serialises access.
class SimCameraState
{
public:
    static constexpr int kUuidSize = 24;
    static constexpr int kSerialSize = 14;
    static constexpr int kMainSystem = 1;
    static constexpr int kUpgradeSystem = 2;

    SimCameraState(const SimModel& model, const QString& serial, const QString& firmwareVersion,
                   const SimControlOptions& controlOptions = {});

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
    // 1 the main system, 2 the upgrade program; false for anything else.
    bool setSystemType(int type);

    SimClock& clock() { return m_clock; }
    SimGimbal& gimbal() { return m_gimbal; }
    const SimGimbal& gimbal() const { return m_gimbal; }
    SimPresets& presets() { return m_presets; }
    const SimPresets& presets() const { return m_presets; }
    SimRequestLog& requestLog() { return m_requestLog; }
    const SimRequestLog& requestLog() const { return m_requestLog; }
    SimFileStore& files() { return m_files; }
    const SimFileStore& files() const { return m_files; }
    // The firmware partitions, apart from the file store.
    SimFlash& flash() { return m_flash; }
    const SimFlash& flash() const { return m_flash; }
    // What the firmware asks of the camera as a whole; the camera empties it after each request.
    SimActionQueue& actions() { return m_actions; }

    SimBootPosition bootPosition() const { return m_bootPosition; }
    void setBootPosition(const SimBootPosition& position) { m_bootPosition = position; }
    // Gimbal and zoom to the power-on position; false while the gimbal is locked.
    bool goToBootPosition();

    // A class-specific request on a standard unit, with PANTILT_ABSOLUTE and PANTILT_RELATIVE
    // tied to the gimbal: the current value is where the gimbal is, and a new value moves it.
    // GET_INFO carries the auto-update bit of the controls that have it. `error` (when given)
    // says why a request stalled.
    int standardRequest(SimUnitKind unit, platform::UvcRequest request, uint8_t selector,
                        uint8_t* data, int length, SimRequestError* error = nullptr);

    // The standard controls whose GET_INFO announces that the camera may change their value by
    // itself (UVC 1.5, 4.1.2, D3): a property of the firmware, so a factory reset keeps it.
    // None at first.
    struct ControlId
    {
        SimUnitKind unit;
        uint8_t selector;
        bool operator<(const ControlId& other) const
        {
            return std::make_pair(unit, selector) < std::make_pair(other.unit, other.selector);
        }
    };
    const std::set<ControlId>& autoUpdateControls() const { return m_autoUpdate; }
    // Control names as the table has them, any case; false (and nothing changed) when one is
    // unknown.
    bool setAutoUpdateControls(const QStringList& names);

    // Zoom as a ratio of the ZOOM_ABSOLUTE range: 1.0 its minimum, 2.0 its maximum; limited to
    // the range.
    void setZoomRatio(double ratio);
    // Zoom as the factor the host shows: the ratio on HD models, 1 + 3 (ratio - 1) on 4K models
    // in landscape and 1 + 2 (ratio - 1) in portrait.
    void setShownZoom(double factor);

    static bool packVersion(const QString& version, uint32_t& packed);

    // What a camera has written by the time it is plugged in: its running log in "/log" and a
    // factory test log in "/app/private", which a log preparation copies into "/log/ai".
    static constexpr const char* kRunningLog = "/log/vexa.log";
    static constexpr const char* kFactoryLog = "/app/private/LogFac0";

private:
    void writeFactoryLogs();
    void applyPanTilt(uint8_t selector);

    const SimModel& m_model;
    const SimControlOptions m_controlOptions;
    SimClock m_clock;
    SimGimbal m_gimbal{m_clock};
    SimPresets m_presets;
    SimRequestLog m_requestLog;
    SimFileStore m_files;
    SimFlash m_flash;
    SimActionQueue m_actions;
    SimBootPosition m_bootPosition;
    SimStandardControls m_controls;
    std::array<int, kSimFieldCount> m_fields{};
    QString m_serial;
    QString m_firmwareVersion;
    uint32_t m_packedVersion = 0;
    QByteArray m_uuid;
    int m_systemType = kMainSystem;
    std::set<ControlId> m_autoUpdate;
};

}  // namespace vexa::pc::sim
