#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <cstdint>

namespace vexa::pc::sim {

class SimCamera;

// A simulated camera's standard USB descriptors (USB 2.0, chapter 9; UVC 1.5, chapter 3), as a
// high-speed device with one configuration:
//   interface association: video-control interface 0 and video-streaming interface 1
//   interface 0: the camera's own class-specific video-control descriptors (exactly what the
//                sim backend reports), interrupt status endpoint 0x83
//   interface 1: input header, a motion JPEG 1280x720 and a YUY2 640x360 format as the camera
//                offers them, each at 30 or 15 frames per second; video on endpoint 0x81, bulk
//                on alternate setting 0, or isochronous on alternate settings 1-3 (1, 2 and 3
//                transactions of 1024 bytes per microframe)
// Strings: 1 manufacturer, 2 product (the model's display name), 3 serial number.
struct SimUsbDescriptors
{
    static constexpr uint8_t kVideoControlInterface = 0;
    static constexpr uint8_t kVideoStreamingInterface = 1;
    static constexpr uint8_t kVideoEndpoint = 0x81;
    static constexpr uint8_t kStatusEndpoint = 0x83;
    static constexpr uint8_t kOutputTerminalId =
        7;  // the terminal the streaming interface links to
    static constexpr int kStatusPacketSize = 16;
    static constexpr int kBulkPacketSize = 512;
    // A bulk payload fills exactly what the host's driver reads in one go (32 packets of 512).
    static constexpr int kBulkPayloadSize = 32 * kBulkPacketSize;
    static constexpr int kIsoAlternateSettings = 3;
    static constexpr int kMaxVideoFrameSize[2] = {1280 * 720 * 2 + 4096, 640 * 360 * 2};
    // 100 ns units: 30 frames per second (the default) and 15.
    static constexpr uint32_t kFrameIntervals[2] = {333333, 666666};
    static constexpr uint32_t kDefaultFrameInterval = kFrameIntervals[0];

    // One video format as the streaming interface numbers it (bFormatIndex from 1).
    struct Format
    {
        int captureFormat;  // platform::Capture's number: 0 motion JPEG, 1 YUY2
        uint16_t width;
        uint16_t height;
    };

    QByteArray device;
    QByteArray configuration;
    bool isochronous = true;
    QList<Format> formats;

    static SimUsbDescriptors of(SimCamera& camera);

    // The largest packet of alternate setting `alternate` of the streaming interface, in bytes
    // per microframe; 0 for a setting without an endpoint.
    int maxPacketOf(int alternate) const;
    int alternateSettings() const { return isochronous ? kIsoAlternateSettings + 1 : 1; }
    // dwMaxPayloadTransferSize of a stream of `captureFormat` at `interval`: isochronous, the
    // packet of the smallest alternate setting that carries the largest frame in one interval
    // (the largest setting when none does); bulk, one payload of the host's reads.
    int payloadSizeOf(int captureFormat, uint32_t interval) const;
    static int maxVideoFrameSize(int captureFormat)
    {
        return kMaxVideoFrameSize[captureFormat == 1];
    }

    // String descriptor `index` (0: the language list); empty when there is none.
    static QByteArray string(SimCamera& camera, uint8_t index);
};

}  // namespace vexa::pc::sim
