#pragma once

#include <QJsonObject>

namespace vexa::pc {

// The bodies of the fixed reports that PushToServer posts, built on the caller's thread from
// values the caller has read. Report 0 (device information) is the camera's own
// description for the server as it stands and needs no builder.
class FixedReportBody
{
public:
    FixedReportBody() = delete;

    // The function whose use report 2 counts.
    enum FunctionUse : int {
        UseInitialPosition = 0,
        UseZoomFactor = 1,
        UseResume = 2,
        UseSleep = 3,
    };

    // What report 1 tells besides the device information.
    struct DevStatus
    {
        bool gestureTargetLock = false;
        bool gestureZoom = false;
        double gestureZoomFactor = 1.0;
        int trackMode = 0;     // 0 normal, 1 headroom, anything else motion
        int antiFlicker = -1;  // as read from the camera: 1 50 Hz, 2 60 Hz, else off
    };

    // Report 1: `devInfo` (the camera's description for the server) plus its settings.
    static QJsonObject devStatus(QJsonObject devInfo, const DevStatus& status);
    // Report 2: `devInfo` plus "actype".
    static QJsonObject functionCount(QJsonObject devInfo, FunctionUse use);
    // Report 3: this computer's id and the application's switches.
    static QJsonObject appSettings(bool globalHotkey, bool remoteController);
    // Report 4: this computer's id and the number of cameras in the device list.
    static QJsonObject devNum(int devnum);
};

}  // namespace vexa::pc
