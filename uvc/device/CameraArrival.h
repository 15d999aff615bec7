#pragma once

#include "platform/UsbDeviceRef.h"

#include <QObject>
#include <QSharedPointer>

#include <atomic>
#include <cstdint>

class QThread;

namespace vexa::pc {

class UvcDevice;
class UvcDevices;

// One camera's way from its arrival event to its announcement: the settle wait, opening and
// listing, the wait before its identity is asked, and up to three initialisation attempts a
// retry wait apart. A camera that fails all three is said so once and taken off the list, so
// that plugging it in again sets it up anew. Every arrival runs on timers of its own on the list's
// thread, and reads the identity on a thread of its own, so cameras plugged in together come up
// side by side and a departure is handled at once, whatever stage another camera is in.
//
// Created, started and deleted by the camera list on its thread. The list ends an arrival when
// its camera leaves before being opened or when the list shuts down; otherwise the arrival ends
// itself through UvcDevices::arrivalOver.
class CameraArrival : public QObject
{
    Q_OBJECT

public:
    CameraArrival(UvcDevices& list, const platform::UsbDeviceRef& device);
    // Waits for an identity read in progress; its camera is closed by then, so it ends soon.
    ~CameraArrival() override;

    void start();
    // Ends the arrival now, before its next step: its camera left before being opened.
    void abandon() { end(); }
    uint32_t locationId() const { return m_ref.locationId; }
    // True until the camera has been opened and listed.
    bool isSettling() const { return m_stage == Stage::Settling; }

private:
    enum class Stage { Settling, AwaitingInit, Initialising, AwaitingRetry, Over };

    void after(int ms, void (CameraArrival::*step)());
    void openAndList();
    void initialise();
    void onInitialised();
    bool stillWanted() const;
    void end();
    void dropInitThread();

    UvcDevices& m_list;
    platform::UsbDeviceRef m_ref;
    QSharedPointer<UvcDevice> m_device;
    Stage m_stage = Stage::Settling;
    int m_attempt = 0;
    QThread* m_initThread = nullptr;
    std::atomic<bool> m_initOk{false};
};

}  // namespace vexa::pc
