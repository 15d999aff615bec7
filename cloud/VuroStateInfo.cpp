// The state reports of the Vuro and Vuro4K models, which write their status record in the
// Vuro layout.
#include "cloud/DevStateInfo.h"
#include "cloud/ReportValues.h"
#include "comm/GlobalParams.h"

#include "uvc/device/UvcDevice.h"

namespace vexa::pc {

namespace {

constexpr int kPresets = 3;

QString number(double value)
{
    return QString::number(value, 'g', 6);
}

QString presetKey(int n, const char* field)
{
    return QStringLiteral("preset_%1_%2").arg(n).arg(QLatin1String(field));
}

void addPreset(QJsonObject& out, int n, double pan, double tilt, double zoom, bool used)
{
    out.insert(presetKey(n, "pos_p"), number(pan));
    out.insert(presetKey(n, "pos_t"), number(tilt));
    out.insert(presetKey(n, "pos_z"), number(zoom));
    out.insert(presetKey(n, "used"), used);
}

// The camera's own presets; when any of them cannot be read, all three as the settings file
// keeps them instead.
void addPresets(UvcDevice& device, const QString& sn, QJsonObject& out)
{
    for (int k = 0; k < kPresets; ++k) {
        UvcPreSetPosInfo record;
        if (device.presetPositionGet(uint8_t(k), &record) != 0) {
            const bool is4K = device.is4K();
            for (int i = 0; i < kPresets; ++i) {
                const PrePosParam p = GlobalParams::get().getPreposParam(sn, i);
                // The file keeps the zoom ratio; a 4K camera shows three times its zoom range.
                const double zoom = is4K ? (p.zoom - 1) * 3 + 1 : p.zoom;
                addPreset(out, i + 1, p.z / 100.0, p.y / 100.0, zoom, p.used);
            }
            return;
        }
        addPreset(out, k + 1, record.z / 100.0, record.y / 100.0, record.zoom / 100.0,
                  record.id == k);
    }
}

// The 4K-only part of the extended report. The tracking mode of a camera in portrait is the
// AI status's portrait mode, which knows only motion or not.
void add4KState(UvcDevice& device, const CameraStatus& status, const AiStatus& ai, QJsonObject& out)
{
    out.insert(QStringLiteral("hdr"), status.u8(CameraStatus::VuroHdr) != 0);
    const bool portrait = status.u8(CameraStatus::VuroScreenMode) != 0;
    out.insert(QStringLiteral("landscape_or_portrait"),
               portrait ? QStringLiteral("PORTRAIT") : QStringLiteral("LANDSCAPE"));
    if (portrait) {
        out.insert(QStringLiteral("tracking_mode"),
                   ai.trackModeVertical != 0 ? QStringLiteral("MOTION") : QStringLiteral("NORMAL"));
    }
    uint8_t autoFocus = 0;
    device.cameraGetFocusRatio(&autoFocus);
    out.insert(QStringLiteral("auto_focus"), autoFocus != 0);
    // Only an answer of the camera counts as on: a refused request is -1.
    const bool faceFocus = autoFocus != 0
                           && device.cameraGetFaceFocus({}, nullptr, UvcDevice::GetSync) > 0;
    out.insert(QStringLiteral("face_focus"), faceFocus);
}

void addBootPosition(UvcDevice& device, QJsonObject& out)
{
    float x = 0;
    float tilt = 0;
    float pan = 0;
    float zoom = 0;
    device.aiGetGimbalBootPos(x, tilt, pan, zoom);
    out.insert(QStringLiteral("init_pos_p"), QString::number(pan, 'f', 2));
    out.insert(QStringLiteral("init_pos_t"), QString::number(tilt, 'f', 2));
    out.insert(QStringLiteral("init_pos_z"), QString::number(zoom, 'f', 2));
}

}  // namespace

QJsonObject vuroMainStateInfo(const QString& sn)
{
    const UvcDevices::DevicePtr device = ReportValues::usbCamera(sn);
    if (!device)
        return {};
    const CameraStatus status = device->lastCameraStatus();
    QJsonObject out = ReportValues::reportHead(*device);
    out.insert(QStringLiteral("state"),
               ReportValues::runState(status.u8(CameraStatus::VuroRunState)));
    out.insert(QStringLiteral("tracking"), status.u8(CameraStatus::VuroAiTargetLock) != 0
                                               ? QStringLiteral("YES")
                                               : QStringLiteral("NO"));
    out.insert(QStringLiteral("pos_z"),
               ReportValues::zoomRatio(*device, status.u16(CameraStatus::VuroZoom)));
    const ReportValues::PanTilt position = ReportValues::panTilt(*device);
    out.insert(QStringLiteral("pos_p"), position.pan);
    out.insert(QStringLiteral("pos_t"), position.tilt);
    out.insert(QStringLiteral("auto_framing"), QStringLiteral("OFF"));
    return out;
}

QJsonObject vuroExtStateInfo(const QString& sn)
{
    const UvcDevices::DevicePtr device = ReportValues::usbCamera(sn);
    if (!device)
        return {};
    const CameraStatus status = device->lastCameraStatus();
    QJsonObject out = ReportValues::reportHead(*device);
    out.insert(QStringLiteral("auto_sleep"),
               ReportValues::autoSleep(status.s16(CameraStatus::VuroSleepTime)));
    AiStatus ai;
    device->aiGetAiStatus(&ai, {}, nullptr, UvcDevice::GetSync);
    out.insert(QStringLiteral("tracking_mode"), ReportValues::trackingMode(ai.trackMode));
    out.insert(QStringLiteral("face_ae"), status.u8(CameraStatus::VuroFaceExposure) != 0);
    out.insert(QStringLiteral("anti_flicker"),
               ReportValues::antiFlicker(status.u8(CameraStatus::VuroAntiFlicker)));
    out.insert(QStringLiteral("noise_cancellation"),
               status.u8(CameraStatus::VuroNoiseCancellation) != 0);
    if (device->is4K())
        add4KState(*device, status, ai, out);
    ReportValues::addImageSettings(*device, out);
    addBootPosition(*device, out);
    addPresets(*device, sn, out);
    return out;
}

}  // namespace vexa::pc
