#pragma once

#include "platform/VideoControl.h"
#include "platform/linux/StandardControlRequests.h"
#include "platform/linux/UsbDescriptorFile.h"
#include "platform/linux/VideoControlUnits.h"

#include <memory>

namespace vexa::pc::platform {

class LinuxKernel;

// The video-control interface of a camera bound to uvcvideo, reached through its capture node
// without detaching the driver: extension-unit requests go to the driver's extension-unit query
// (UVCIOC_CTRL_QUERY) as they are, camera-terminal and processing-unit requests through the
// V4L2 controls the driver maps them to (StandardControlRequests). Other programs may have the
// node open and stream from it meanwhile. Thread-safe: the node stays open, and unchanged,
// until the object is destroyed.
class LinuxVideoControl final : public VideoControl
{
public:
    // Takes over `fd`, the opened capture node.
    LinuxVideoControl(std::shared_ptr<LinuxKernel> kernel, int fd, VideoControlInterface interface);
    ~LinuxVideoControl() override;

    LinuxVideoControl(const LinuxVideoControl&) = delete;
    LinuxVideoControl& operator=(const LinuxVideoControl&) = delete;

    uint8_t interfaceNumber() const override;
    QByteArray classDescriptors() const override;
    // Fails (-1) on a stall, a missing control and a device that is gone. Each request is one
    // ioctl, which the driver bounds in time.
    int request(UvcRequest request, uint8_t unitId, uint8_t selector, uint8_t* data, int length) override;

private:
    int extensionUnitRequest(UvcRequest request, uint8_t unitId, uint8_t selector, uint8_t* data, int length);

    const std::shared_ptr<LinuxKernel> m_kernel;
    const int m_fd;
    const VideoControlInterface m_interface;
    const VideoControlUnits m_units;
    const StandardControlRequests m_standard;
};

}  // namespace vexa::pc::platform
