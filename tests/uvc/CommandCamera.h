#pragma once

// A simulated camera with an opened camera object, made ready for commands without the identity
// exchange: initialised, main system, USB mode. Its status poll is postponed for the test's life
// so that the trace holds only what the test itself causes.

#include "tests/uvc/UvcSimFixture.h"
#include "uvc/device/UvcDevice.h"

#include <QtTest>

#include <functional>
#include <limits>
#include <memory>

namespace vexa::pc::test {

// One call of a camera command, for test tables.
using Command = std::function<int(UvcDevice&)>;

inline sim::SimCameraConfig modelConfig(const QString& model)
{
    sim::SimCameraConfig config;
    config.model = model;
    return config;
}

inline QSharedPointer<QString> slotName(const char* name)
{
    return QSharedPointer<QString>::create(QString::fromLatin1(name));
}

struct CommandCamera
{
    static constexpr int kFrameSelector = 2;
    static constexpr int kPostponedPoll = std::numeric_limits<int>::min() / 2;

    explicit CommandCamera(const sim::SimCameraConfig& config = {})
        : camera(fx.attach(config))
        , device(std::make_unique<UvcDevice>(fx.refOf(camera), UvcDevice::DevModeUvc))
    {
        ok = camera && device->open() == 0;
        device->setStatusPollCount(kPostponedPoll);
        device->setSysType(UvcDevice::DevMainSys);
        device->setDevInited(true);
    }

    // Returns once the device thread runs its loop (it counts every pass towards the status
    // poll). A thread that starts in network mode ends at once, logging so: tests that switch
    // to network mode wait for this first.
    bool waitForDeviceThread()
    {
        QElapsedTimer clock;
        clock.start();
        while (device->statusPollCount() == kPostponedPoll && clock.elapsed() < 5000)
            QTest::qWait(5);
        return device->statusPollCount() != kPostponedPoll;
    }

    int xu() const { return camera->unitIds().extensionUnit; }
    int ct() const { return camera->unitIds().cameraTerminal; }
    int pu() const { return camera->unitIds().processingUnit; }

    // Request frames written on selector 2, each cut to the length its header declares.
    QList<QByteArray> frameWrites() const
    {
        QList<QByteArray> frames;
        for (const sim::SimTraceRecord& r :
             fx.requests(xu(), kFrameSelector, platform::UvcRequest::SetCur)) {
            const int length =
                r.data.size() >= 3 ? ((uint8_t(r.data[1]) & 0x0F) << 8) | uint8_t(r.data[2]) : 0;
            frames.append(r.data.left(length));
        }
        return frames;
    }

    QList<sim::SimTraceRecord> xuRequests(int selector, platform::UvcRequest request) const
    {
        return fx.requests(xu(), selector, request);
    }

    // Every control request but the device thread's reply polls (GET_CUR on selector 2).
    QList<sim::SimTraceRecord> commandRequests() const
    {
        QList<sim::SimTraceRecord> out;
        for (const sim::SimTraceRecord& r : fx.requests()) {
            if (!(r.unit == xu() && r.selector == kFrameSelector
                  && r.request == platform::UvcRequest::GetCur)) {
                out.append(r);
            }
        }
        return out;
    }

    // The status record as the camera reports it now.
    CameraStatus status()
    {
        CameraStatus out;
        if (!device->getCameraStatus(out))
            qWarning("status read failed");
        return out;
    }

    void updateFaults(const std::function<void(sim::SimFaults&)>& change)
    {
        camera->updateFaults(change);
    }

    void failCommand(uint16_t command, uint8_t result = 1)
    {
        camera->updateFaults([=](sim::SimFaults& f) {
            sim::SimCommandFailure failure;
            failure.command = command;
            failure.result = result;
            failure.count = sim::SimCountedFault::always();
            f.commandFailures.append(failure);
        });
    }

    // Makes the next `count` requests of `request` on `selector` of the unit `unitKind` (a
    // sim::SimTransferTarget unit) move `bytes` bytes, or stall for -1.
    void failTransfers(int unitKind, int selector, platform::UvcRequest request, int bytes,
                       int count = -1)
    {
        camera->updateFaults([=](sim::SimFaults& f) {
            sim::SimTransferFault fault;
            fault.target.unit = unitKind;
            fault.target.selector = selector;
            fault.target.request = static_cast<int>(request);
            fault.bytes = bytes;
            fault.count = count < 0 ? sim::SimCountedFault::always()
                                    : sim::SimCountedFault::times(count);
            f.transferFaults.append(fault);
        });
    }

    UvcSimFixture fx;
    std::shared_ptr<sim::SimCamera> camera;
    std::unique_ptr<UvcDevice> device;
    bool ok = false;
};

}  // namespace vexa::pc::test

Q_DECLARE_METATYPE(vexa::pc::test::Command)
