#pragma once

#include <QByteArray>

#include <cstdint>

namespace vexa::pc::platform {

// UVC class-specific request codes (UVC 1.5, table A-8).
enum class UvcRequest : uint8_t {
    SetCur = 0x01,
    GetCur = 0x81,
    GetMin = 0x82,
    GetMax = 0x83,
    GetRes = 0x84,
    GetLen = 0x85,
    GetInfo = 0x86,
    GetDef = 0x87,
};

// The request's name in UVC 1.5 ("GET_CUR"), for logs.
const char* uvcRequestName(UvcRequest request);

// The opened video-control interface of one camera: the default control pipe plus the
// class-specific descriptors. Implementations are thread-safe; the object is held by shared
// pointer so that a transfer running on one thread keeps it alive while another thread closes
// the camera.
class VideoControl
{
public:
    virtual ~VideoControl() = default;

    // bInterfaceNumber of the video-control interface.
    virtual uint8_t interfaceNumber() const = 0;

    // The raw class-specific (type 0x24) video-control descriptors in device order, header
    // first when the device has one. The caller walks them and must bounds-check every read.
    virtual QByteArray classDescriptors() const = 0;

    // One class-specific control request on the default pipe:
    // wValue = selector << 8, wIndex = (unitId << 8) | interfaceNumber, wLength = length.
    // SET requests send `length` bytes from `data`; GET requests receive up to `length` bytes
    // into `data`. Returns the number of bytes transferred, or -1 when the request failed
    // (stall, time-out, device gone). Every request has a finite time-out.
    virtual int request(UvcRequest request, uint8_t unitId, uint8_t selector, uint8_t* data,
                        int length) = 0;

    // Whether requests on the control can reach the camera at all: false for a standard control
    // the operating system's driver offers no way to (it has no mapping for it).
    virtual bool reaches(uint8_t unitId, uint8_t selector) const
    {
        (void)unitId;
        (void)selector;
        return true;
    }

    // Whether GET_CUR of a camera-terminal or processing-unit control may be answered from a copy
    // the operating system keeps rather than by the camera: a value the camera changes by itself
    // (zoom while tracking, a preset recalled) may then read as it was. Extension-unit requests
    // always reach the camera.
    virtual bool mayAnswerFromCache() const { return false; }
};

}  // namespace vexa::pc::platform
