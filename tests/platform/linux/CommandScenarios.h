#pragma once

// Camera commands played the same way over every path to a simulated camera: the sim backend,
// the linux backend over the emulated uvcvideo, and the linux backend over the real uvcvideo in
// the kernel rig's guest (tools/kernel-rig/check-backend.sh). Each path compares its results and
// the requests it put on the wire with the sim backend's.

#include "platform/VideoControl.h"
#include "sim/control/SimTrace.h"
#include "uvc/commands/UvcPreSetPosInfo.h"
#include "uvc/device/UvcDevice.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QtTest>

#include <cstring>
#include <functional>

namespace vexa::pc::test {

// The camera a scenario plays on, whichever way it is reached.
class ScenarioCamera
{
public:
    virtual ~ScenarioCamera() = default;
    virtual UvcDevice& device() = 0;
    // True once the gimbal has stopped (within 5 s).
    virtual bool gimbalSettles() = 0;
    // True once the device thread has written `count` request frames (within 5 s).
    virtual bool framesWritten(int count) = 0;
};

// A scenario: commands whose results it returns in order.
using Scenario = std::function<QList<double>(ScenarioCamera&)>;

struct CommandScenario
{
    const char* name;
    Scenario play;
    QList<double> expected;  // the results over the sim backend; empty: not checked
    // The camera's side afterwards, written by hand from the UVC and camera protocols and the
    // camera's ranges (never from what the host read back): "SET_CUR UNIT SELECTOR HEX", a
    // write the camera took with exactly these bytes (UNIT ct, pu or xu), and "get FIELD
    // VALUE", what the simulated camera's control socket answers for FIELD.
    QStringList camera;
};

// A camera whose relative pan/tilt range says how fast it turns back (GET_MIN FF 1E FF 14), as
// uvcvideo needs to turn it back at all; its time runs a hundred times faster.
inline constexpr double kScenarioTimeScale = 100;

inline UvcPreSetPosInfo scenarioPreset(uint8_t id, const char* name)
{
    UvcPreSetPosInfo info;
    info.id = id;
    info.x = 0;
    info.y = -1500;
    info.z = 4200;
    info.zoom = 150;
    info.nameLen = uint8_t(std::strlen(name));
    std::memcpy(info.name, name, info.nameLen);
    return info;
}

// A picture control written and read back through the camera code: the values it reads after
// writing `value` (auto off where it has an auto switch).
inline QList<double> pictureControl(int set, std::function<int(bool&, int&)> get)
{
    bool autoOn = true;
    int value = -1;
    QList<double> out{double(set)};
    out << get(autoOn, value) << autoOn << value;
    return out;
}

// A camera-side line: a SET_CUR of the 60-byte extension-unit control `selector` that starts
// with the bytes `head` (hex) and is 0 after them.
inline QString xuBytes(int selector, const char* head)
{
    const QString bytes = QString::fromLatin1(head);
    return QStringLiteral("SET_CUR xu %1 %2")
        .arg(selector)
        .arg(bytes.leftJustified(120, QLatin1Char('0')));
}

inline QList<CommandScenario> commandScenarios()
{
    QList<CommandScenario> table;
    table.append({"AI switches",
                  [](ScenarioCamera& cam) {
                      UvcDevice& d = cam.device();
                      bool target = false, gesture = false, lock = false;
                      QList<double> out{double(d.aiSetTargetSelect(true)),
                                        double(d.aiSetGestureCtrl(true)),
                                        double(d.aiSetGimbalLock(true))};
                      out << d.aiGetTargetSelect(target) << d.aiGetGestureCtrl(gesture)
                          << d.aiGetGimbalLock(lock);
                      out << target << gesture << lock;
                      return out;
                  },
                  {},
                  // Selectors 3, 4 and 5 of the extension unit: byte 0 is the switch.
                  {xuBytes(3, "01"), xuBytes(4, "01"), xuBytes(5, "01"), "get ai_target_lock 1",
                   "get gesture_control 1", "get gimbal_lock 1"}});
    table.append(
        {"AI mode and tracking, queued",
         [](ScenarioCamera& cam) {
             UvcDevice& d = cam.device();
             QList<double> out{double(d.aiSetEnabled(true)), double(d.aiSetTrackingMode(2))};
             out << cam.framesWritten(2);
             return out;
         },
         {},
         {"get ai_enabled 1", "get track_mode 2"}});
    table.append({"gimbal speed, lock, boot position and reset",
                  [](ScenarioCamera& cam) {
                      UvcDevice& d = cam.device();
                      QList<double> out{double(d.aiGimbalSpeedCtrl(30.0, -15.5)),
                                        double(d.gimbalLock(false)),
                                        double(d.aiSetGimbalBootPos(10.5f, -20.25f, 30.0f, 1.5f))};
                      out << cam.framesWritten(3);
                      float x = 0, y = 0, z = 0, zoom = 0;
                      out << d.aiGetGimbalBootPos(x, y, z, zoom) << x << y << z << zoom;
                      out << d.gimbalReset();
                      return out;
                  },
                  {},
                  // The reset is selector 6 with all 60 bytes 0.
                  {xuBytes(6, ""), "get gimbal_lock 0"}});
    // The camera terminal's pan/tilt controls: absolute degrees limited to the range, relative
    // speeds scaled by the range's maximum, then stopped.
    table.append(
        {"pan/tilt absolute and relative",
         [](ScenarioCamera& cam) {
             UvcDevice& d = cam.device();
             QList<double> out{double(d.uvcPanTiltAbsoluteControl(30, -200))};
             int32_t pan = 0, tilt = 0;
             out << cam.gimbalSettles();
             out << d.uvcPanTiltAbsoluteControlGet(pan, tilt) << pan << tilt;
             out << d.uvcPanTiltRelativeControl(0.5, -1.0) << d.uvcPanTiltRelativeControl(0.0, 0.0);
             return out;
         },
         {0, 1, 0, 30 * 3600, -90 * 3600, 0, 0},  // tilt limited to -90 degrees
         // 108000 and -324000 arc seconds; half the pan's top speed of 30 to the right,
         // the tilt's whole 20 down; then both stopped.
         {"SET_CUR ct 13 e0a50100600efbff", "SET_CUR ct 14 010fff14", "SET_CUR ct 14 00000000"}});
    table.append({"zoom ratio",
                  [](ScenarioCamera& cam) {
                      UvcDevice& d = cam.device();
                      QList<double> out{double(d.cameraSetZoomRatio(1.5, 100, 0))};
                      out << d.cameraGetZoomRatio();
                      out << d.cameraSetZoomRatio(2.0, 100, 0) << d.cameraGetZoomRatio();
                      return out;
                  },
                  {},
                  // The Vuro's range 100..200: ratio 1.5 is 150, 2.0 the maximum.
                  {"SET_CUR ct 11 9600", "SET_CUR ct 11 c800", "get ZOOM_ABSOLUTE 200"}});
    table.append({"presets",
                  [](ScenarioCamera& cam) {
                      UvcDevice& d = cam.device();
                      const UvcPreSetPosInfo first = scenarioPreset(0, "Door");
                      const UvcPreSetPosInfo second = scenarioPreset(2, "Window seat");
                      QList<double> out{double(d.presetPositionAdd(&first)),
                                        double(d.presetPositionAdd(&second))};
                      UvcPreSetPosInfo back;
                      out << d.presetPositionGet(2, &back) << back.id << back.y << back.z
                          << back.zoom << back.nameLen;
                      out << d.presetPositionRemove(0) << d.presetPositionGet(0, &back) << back.id;
                      return out;
                  },
                  {},
                  // Selector 7, 60 bytes: add (0x00) id, x, y -1500, z 4200, zoom 150, the name
                  // and its length; query (0x02 0x01) of slot 2; remove (0x01) of slot 0.
                  {xuBytes(7, "00"
                              "00"
                              "0000"
                              "24fa"
                              "6810"
                              "9600"
                              "04"
                              "446f6f72"),
                   xuBytes(7, "00"
                              "02"
                              "0000"
                              "24fa"
                              "6810"
                              "9600"
                              "0b"
                              "57696e646f772073656174"),
                   xuBytes(7, "020102"), xuBytes(7, "0100")}});
    // The picture controls of the camera terminal and the processing unit, each written in
    // manual mode and read back: what uvcvideo lets through, in the order it accepts.
    table.append(
        {"picture controls written and read back",
         [](ScenarioCamera& cam) {
             UvcDevice& d = cam.device();
             QList<double> out;
             out << pictureControl(d.uvcFocusSet(false, 40),
                                   [&](bool& a, int& v) { return d.uvcFocusGet(a, v); });
             out << pictureControl(d.uvcExposureSet(false, 300),
                                   [&](bool& a, int& v) { return d.uvcExposureGet(a, v); });
             out << pictureControl(
                 d.uvcWhiteBalanceTemperatureControlSet(false, 5000),
                 [&](bool& a, int& v) { return d.uvcWhiteBalanceTemperatureControlGet(a, v); });
             out << pictureControl(d.uvcGainControlSet(false, 10),
                                   [&](bool& a, int& v) { return d.uvcGainControlGet(a, v); });
             out << pictureControl(
                 d.uvcBacklightCompensationControlSet(false, 1),
                 [&](bool& a, int& v) { return d.uvcBacklightCompensationControlGet(a, v); });
             out << pictureControl(d.uvcContrastControlSet(40),
                                   [&](bool& a, int& v) { return d.uvcContrastControlGet(a, v); });
             out << pictureControl(d.uvcHueControlSet(-5),
                                   [&](bool& a, int& v) { return d.uvcHueControlGet(a, v); });
             int value = -1;
             out << d.uvcBrightnessControlGet(value) << value;
             out << d.uvcSaturationControlSet(70) << d.uvcSaturationControlGet(value) << value;
             out << d.uvcSharpnessControlSet(3) << d.uvcSharpnessControlGet(value) << value;
             return out;
         },
         {},
         // Auto switches off (AE_MODE 1 is manual), then each value: focus 40, exposure 300
         // (32 bits), 5000 K, gain 10, backlight 1, contrast 40, hue -5, saturation 70,
         // sharpness 3.
         {"SET_CUR ct 8 00",
          "SET_CUR ct 6 2800",
          "SET_CUR ct 2 01",
          "SET_CUR ct 4 2c010000",
          "SET_CUR pu 11 00",
          "SET_CUR pu 10 8813",
          "SET_CUR pu 4 0a00",
          "SET_CUR pu 1 0100",
          "SET_CUR pu 3 2800",
          "SET_CUR pu 6 fbff",
          "SET_CUR pu 7 4600",
          "SET_CUR pu 8 0300",
          "get FOCUS_ABSOLUTE 40",
          "get FOCUS_AUTO 0",
          "get AE_MODE 1",
          "get EXPOSURE_TIME_ABSOLUTE 300",
          "get WHITE_BALANCE_TEMPERATURE 5000",
          "get WHITE_BALANCE_TEMPERATURE_AUTO 0",
          "get GAIN 10",
          "get BACKLIGHT_COMPENSATION 1",
          "get CONTRAST 40",
          "get HUE -5",
          "get SATURATION 70",
          "get SHARPNESS 3"}});
    return table;
}

// Where a camera's requests go: its units' ids.
struct ScenarioUnits
{
    int cameraTerminal = 0;
    int processingUnit = 0;
    int extensionUnit = 0;
};

inline constexpr int kScenarioFrameSelector = 2;
inline constexpr int kScenarioStatusSelector = 6;

// The requests a scenario put on the wire as text without time or location, reads of current
// values left out. uvcvideo answers the range, length and capability requests of
// camera-terminal and processing-unit controls from what it asked the camera itself, keeps its
// own copy of their current values (reading one before it writes part of it), and where it
// does, the camera code reads the zoom from the status record (extension unit selector 6): what
// is written, and every other extension-unit request, is the same. The device thread's reply
// polls (GET_CUR on selector 2) come and go with its timing. `driverOwn`: the requests come
// from a real uvcvideo, which also asks each extension-unit control's GET_INFO and GET_LEN
// before its first query, and the request-error code after a stall.
inline QStringList scenarioWire(const QList<sim::SimTraceRecord>& records,
                                const ScenarioUnits& units, bool driverOwn)
{
    using platform::UvcRequest;
    QStringList out;
    for (sim::SimTraceRecord r : records) {
        if (r.kind != sim::SimTraceRecord::Request)
            continue;
        const bool standard = r.unit == units.cameraTerminal || r.unit == units.processingUnit;
        const bool xu = r.unit == units.extensionUnit;
        const bool statusRead = xu && r.selector == kScenarioStatusSelector
                                && r.request == UvcRequest::GetCur;
        const bool replyPoll = xu && r.selector == kScenarioFrameSelector
                               && r.request == UvcRequest::GetCur;
        const bool driverAsks =
            driverOwn
            && ((xu && (r.request == UvcRequest::GetInfo || r.request == UvcRequest::GetLen))
                || (!standard && !xu));
        if ((standard && r.request != UvcRequest::SetCur) || statusRead || replyPoll || driverAsks)
            continue;
        r.tMs = 0;
        r.locationId = 0;
        out << QString::fromLatin1(sim::SimTrace::jsonLine(r));
    }
    return out;
}

}  // namespace vexa::pc::test
