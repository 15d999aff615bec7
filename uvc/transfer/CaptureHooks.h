#pragma once

#include "platform/Capture.h"

#include <QByteArray>
#include <QString>

#include <atomic>
#include <cstdint>
#include <functional>

namespace vexa::pc {

// The camera object's side of the video capture through which the camera sends files: the
// camera is named to the platform's capture by its location-id text, and each captured frame
// is cut down to the transfer packet it carries ([u32 number][u32 CRC-32][u32 length]
// [payload], little-endian) before the camera object hands it on. The process has one capture
// at a time; frames go to the camera that set it up last. A command group of UvcDevice.
//
// Frames arrive on the capture's delivery thread. The owner must call detachFromCapture()
// before anything that `deliver` reaches is destroyed.
class CaptureHooks : public platform::FrameSink
{
public:
    enum ImageFormat : int {
        ImageFormatMjpeg = 0,  // motion JPEG 1280 x 720 at 30 frames per second
        ImageFormatYuy2 = 1,   // YUY2 640 x 360 at 30 frames per second
    };

    static constexpr int kPacketHeaderSize = 12;

    // `uniqueId` gives the camera's location-id text; `deliver` takes one packet, on the
    // capture's delivery thread.
    CaptureHooks(std::function<QString()> uniqueId, std::function<void(QByteArray)> deliver);
    ~CaptureHooks() override;
    CaptureHooks(const CaptureHooks&) = delete;
    CaptureHooks& operator=(const CaptureHooks&) = delete;

    // platform::Capture::HasMotionJpeg1280x720 and HasYuy2_640x360 bits; 0 for an unknown
    // camera.
    uint32_t captureFormats();
    // True when the camera cannot be found or another program holds its stream.
    bool streamIsOccupied();

    // Sets up the process-wide capture for this camera, releasing any earlier one.
    bool initAvCapture(ImageFormat format);
    // Starts the stream, setting the capture up first unless this camera holds it already.
    bool streamActivate(ImageFormat format);
    void streamDeactivate();
    // Stops and releases this camera's capture.
    void deinitAvCapture();

    bool avCaptureReady() const { return m_avCaptureReady.load(); }

    // Hands one packet on, as a copy.
    void onStreamVideoData(const uint8_t* data, uint32_t length);

    // platform::FrameSink: the packet cut. A frame too short for the packet header, or whose
    // length field reaches past the frame, carries no packet and is dropped.
    void onCapturedFrame(const uint8_t* data, size_t length) override;

protected:
    // Makes sure no further frame arrives here; returns when none is being delivered.
    void detachFromCapture();

private:
    bool holdsCapture() const;

    const std::function<QString()> m_uniqueId;
    const std::function<void(QByteArray)> m_deliver;
    std::atomic<bool> m_avCaptureReady{false};
};

}  // namespace vexa::pc
