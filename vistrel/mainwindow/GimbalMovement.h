#pragma once

#include <QSharedPointer>
#include <QString>

namespace vexa::pc {
class UvcDevice;
}

// A movement of the gimbal the user holds (the pad held by the mouse, a held key): it belongs
// to the camera it started on. Its speeds, its stop and the resume of AI following go to that
// camera alone, looked up again by serial number each time, so that a selection change or an
// unplug in the middle of it never steers another camera. User-interface thread only.
class GimbalMovement
{
public:
    using DevicePtr = QSharedPointer<vexa::pc::UvcDevice>;

    enum Step {
        Ignored,  // nothing was sent: no movement runs, or its camera is gone
        Steered,  // speeds sent to the movement's camera (the first ones pause AI following)
        Stopped,  // the stop and the AI resume sent: the movement is over
    };

    // One report of the pad, speeds scaled. A first press starts a movement on the camera
    // `currentSn` (ending one that runs on another camera); a report with both speeds zero
    // stops it.
    Step report(const QString& currentSn, double y, double z, bool firstPress);

    // Ends a running movement as its release would: its camera gets the stop and the AI resume.
    // False when no movement ran.
    bool end();

    bool running() const { return !m_sn.isEmpty(); }
    // The camera the running movement belongs to; empty when none runs.
    const QString& cameraSn() const { return m_sn; }

private:
    static DevicePtr lookUp(const QString& sn);
    Step stop(const DevicePtr& device);

    QString m_sn;
};
