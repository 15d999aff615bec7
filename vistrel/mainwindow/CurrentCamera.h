#pragma once

#include "uvc/device/CameraStatus.h"
#include "uvc/device/StatusFields.h"

#include <QSharedPointer>
#include <QString>

namespace vexa::pc {
class UvcDevice;
}

// The main window's current camera as every part of the window reads it: its serial number
// (the camera itself is looked up again at each use and may be gone), its model and screen
// mode as last read, whether it is awake, and when the window last sent it a command. The
// window's device strip chooses it. User-interface thread only.
class CurrentCamera
{
public:
    using DevicePtr = QSharedPointer<vexa::pc::UvcDevice>;

    // The camera in the camera list, or null when none is chosen or it has left.
    DevicePtr device() const;

    // Starts the quiet time in which the camera's status updates are ignored: a status sent
    // before a command arrived would undo what the command shows.
    void stampCtrlTime();
    // Within the quiet time after the last command or selection.
    bool inQuietTime() const;

    // The process's monotonic clock in milliseconds: the quiet time is a span of time, not a
    // date, so a step of the wall clock must neither silence the status nor cut it short.
    static qint64 nowMs();
    // The record as the camera's model lays it out.
    static vexa::pc::StatusFields fieldsOf(const DevicePtr& device,
                                           const vexa::pc::CameraStatus& status);

    // Empty while no camera is chosen.
    QString sn;
    bool awake = false;
    bool is4K = false;
    bool is4KPortrait = false;
    // nowMs() at the last command sent.
    qint64 lastCtrlTime = 0;
};
