#include "cloud/FixedReportBody.h"

#include "cloud/ReportValues.h"
#include "comm/GlobalParams.h"

#include <array>

namespace vexa::pc {

namespace {

constexpr std::array<const char*, 4> kFunctionNames = {
    "Initial Position",
    "Zoom Factor",
    "Resume",
    "Sleep",
};

QString antiFlickerName(int value)
{
    switch (value) {
    case 1:
        return QStringLiteral("50Hz");
    case 2:
        return QStringLiteral("60Hz");
    default:
        return QStringLiteral("OFF");
    }
}

// The machine's unique id as text (the settings object reads it once at start-up).
QString pcsn()
{
    return GlobalParams::get().pc_seqid;
}

}  // namespace

QJsonObject FixedReportBody::devStatus(QJsonObject devInfo, const DevStatus& status)
{
    devInfo.insert(QStringLiteral("hp_ts_mode"), ReportValues::onOff(status.gestureTargetLock));
    devInfo.insert(QStringLiteral("hp_zoom_mode"), ReportValues::onOff(status.gestureZoom));
    devInfo.insert(QStringLiteral("hp_zoom_set_ratio_mode"),
                   QString::number(status.gestureZoomFactor, 'g', 3));
    devInfo.insert(QStringLiteral("track_mode"), ReportValues::trackingMode(status.trackMode));
    devInfo.insert(QStringLiteral("anti_flicker_mode"), antiFlickerName(status.antiFlicker));
    return devInfo;
}

QJsonObject FixedReportBody::functionCount(QJsonObject devInfo, FunctionUse use)
{
    const size_t index = size_t(use);
    const char* name = index < kFunctionNames.size() ? kFunctionNames[index] : "";
    devInfo.insert(QStringLiteral("actype"), QLatin1String(name));
    return devInfo;
}

QJsonObject FixedReportBody::appSettings(bool globalHotkey, bool remoteController)
{
    return {
        {QStringLiteral("pcsn"), pcsn()},
        {QStringLiteral("preset_mode"), QStringLiteral("ON")},
        {QStringLiteral("global_hotkey_mode"), ReportValues::onOff(globalHotkey)},
        {QStringLiteral("remote_controller_mode"), ReportValues::onOff(remoteController)},
    };
}

QJsonObject FixedReportBody::devNum(int devnum)
{
    return {
        {QStringLiteral("pcsn"), pcsn()},
        {QStringLiteral("devnum"), devnum},
    };
}

}  // namespace vexa::pc
