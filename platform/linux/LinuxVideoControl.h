#pragma once

#include "platform/VideoControl.h"
#include "platform/linux/KernelErrorLog.h"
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
//
// uvcvideo keeps what it reads of a standard control: a value the camera changes by itself
// reads as it was unless the camera's GET_INFO has the auto-update bit, which no V4L2 call
// tells (see mayAnswerFromCache). Extension-unit requests always reach the camera.
class LinuxVideoControl final : public VideoControl
{
public:
    // Takes over `fd`, the opened capture node `node`.
    LinuxVideoControl(std::shared_ptr<LinuxKernel> kernel, int fd, QByteArray node,
                      VideoControlInterface interface);
    ~LinuxVideoControl() override;

    LinuxVideoControl(const LinuxVideoControl&) = delete;
    LinuxVideoControl& operator=(const LinuxVideoControl&) = delete;

    uint8_t interfaceNumber() const override;
    QByteArray classDescriptors() const override;
    // Fails (-1) on a stall, a missing control and a device that is gone, with the errno in the
    // log. Each request is one ioctl, which the driver bounds in time. A short extension-unit
    // reply returns its byte count.
    int request(UvcRequest request, uint8_t unitId, uint8_t selector, uint8_t* data,
                int length) override;
    bool reaches(uint8_t unitId, uint8_t selector) const override;
    bool mayAnswerFromCache() const override { return true; }

private:
    int extensionUnitRequest(UvcRequest request, uint8_t unitId, uint8_t selector, uint8_t* data,
                             int length);
    // The map's row of a camera-terminal or processing-unit control the driver offers a V4L2
    // control for; null for other units and for controls it cannot reach.
    const UvcControlMap::Row* reachableRow(uint8_t unitId, uint8_t selector) const;

    const std::shared_ptr<LinuxKernel> m_kernel;
    const int m_fd;
    const VideoControlInterface m_interface;
    const VideoControlUnits m_units;
    KernelErrorLog m_log;
    const StandardControlRequests m_standard;
};

}  // namespace vexa::pc::platform
