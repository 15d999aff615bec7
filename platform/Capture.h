#pragma once

#include <QString>

#include <cstddef>
#include <cstdint>

namespace vexa::pc::platform {

// Receives the raw bytes of every captured frame, unconverted, on the capture's delivery thread.
class FrameSink
{
public:
    virtual ~FrameSink() = default;
    virtual void onCapturedFrame(const uint8_t* data, size_t length) = 0;
};

// Video capture of one camera at a time, used to receive files that the camera packs into the
// frames of its own video stream. Cameras are named by their unique id (the camera object's
// location-id text).
class Capture
{
public:
    enum Format : int {
        MotionJpeg1280x720 = 0,
        Yuy2_640x360 = 1,
    };
    enum FormatBit : uint32_t {
        HasMotionJpeg1280x720 = 1,
        HasYuy2_640x360 = 2,
    };

    virtual ~Capture() = default;

    // FormatBit values of the formats the camera offers at 30 frames per second; 0 when the
    // camera is unknown.
    virtual uint32_t formats(const QString& uniqueId) = 0;

    // True when the camera is not found or another program holds its stream.
    virtual bool isOccupied(const QString& uniqueId) = 0;

    // Prepares capture of `uniqueId` in `format` (Yuy2_640x360, or motion JPEG for any other
    // value) with frames going to `sink`; replaces (and releases) any earlier capture.
    virtual bool init(const QString& uniqueId, int format, FrameSink* sink) = 0;

    virtual void start() = 0;

    // Stops the stream; returns only when no frame is being delivered.
    virtual void stop() = 0;

    // Stops and releases the capture; afterwards no capture exists.
    virtual void destroy() = 0;

    // Makes sure `sink` receives no further frame: when it is the current receiver the capture
    // is destroyed. Returns only when no frame is being delivered to it.
    virtual void detachSink(FrameSink* sink) = 0;
};

}  // namespace vexa::pc::platform
