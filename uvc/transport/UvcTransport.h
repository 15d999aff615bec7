#pragma once

#include "platform/UsbDeviceRef.h"
#include "platform/VideoControl.h"
#include "uvc/transport/VideoControlDescriptors.h"

#include <QMutex>

#include <memory>

namespace vexa::pc {

// The opened video-control interface of one camera and the class-specific request primitives
// on its default pipe. Thread-safe: the interface is held by shared pointer and each transfer
// takes its own reference, so close() on one thread never pulls it from under a transfer that
// another thread is running; that transfer completes (or fails) on the released handle.
class UvcTransport
{
public:
    UvcTransport() = default;
    UvcTransport(const UvcTransport&) = delete;
    UvcTransport& operator=(const UvcTransport&) = delete;

    // Opens the device's video-control interface and reads its unit layout. False when the
    // device is gone or has no such interface.
    bool open(const platform::UsbDeviceRef& device);
    void close();
    bool isOpen() const;

    // SET_CUR of `length` bytes from `data`: bytes transferred, or -1.
    int setDataWithLengthSelectorUnitId(const uint8_t* data, int length, int selector, int unitId);
    // A GET request (`request` is one of the GET codes) into `data`: bytes transferred, or -1.
    int getDataByTypeLengthSelectorUnitId(uint8_t* data, int request, int length, int selector,
                                          int unitId);

    // platform::VideoControl::reaches and ::mayAnswerFromCache; true and false while closed.
    bool reaches(int unitId, int selector) const;
    bool mayAnswerFromCache() const;

    VideoControlLayout layout() const;
    uint8_t interfaceNumber() const;
    uint8_t ctUnitId() const;
    uint8_t puUnitId() const;
    uint8_t xuUnitId() const;

private:
    std::shared_ptr<platform::VideoControl> handle() const;
    int transfer(platform::UvcRequest request, uint8_t* data, int length, int selector, int unitId);

    mutable QMutex m_mutex;
    std::shared_ptr<platform::VideoControl> m_control;
    VideoControlLayout m_layout;
    uint8_t m_interfaceNumber = 0;
};

}  // namespace vexa::pc
