#include "tests/platform/linux/emulation/EmulatedUvcDevice.h"

#include <cerrno>
#include <cstring>

namespace vexa::pc::test {

namespace {

constexpr int kCaptureNode = 0;

bool isControlRequest(unsigned long request)
{
    return request == VIDIOC_QUERY_EXT_CTRL || request == VIDIOC_QUERYMENU
           || request == VIDIOC_G_EXT_CTRLS || request == VIDIOC_S_EXT_CTRLS
           || request == VIDIOC_TRY_EXT_CTRLS;
}

}  // namespace

EmulatedUvcDevice::EmulatedUvcDevice(EmulatedCamera camera, std::function<double()> frameRate,
                                     std::shared_ptr<EmulatedBusBandwidth> bus)
    : m_camera(std::move(camera))
    , m_topology(EmulatedTopology::parse(m_camera.camera->classDescriptors()))
    , m_extensionUnits(m_topology)
    , m_controls(m_camera, m_topology)
    , m_stream(m_camera, std::move(frameRate), std::move(bus))
{
}

int EmulatedUvcDevice::ioctl(int node, int fd, unsigned long request, void* argument)
{
    if (isGone())
        return -ENODEV;
    if (request == VIDIOC_QUERYCAP)
        return queryCapabilities(node, *static_cast<v4l2_capability*>(argument));
    if (node != kCaptureNode)
        return -ENOTTY;
    if (request == UVCIOC_CTRL_QUERY)
        return m_extensionUnits.query(m_camera, *static_cast<uvc_xu_control_query*>(argument));
    if (isControlRequest(request))
        return m_controls.ioctl(m_camera, request, argument);
    return m_stream.ioctl(fd, request, argument);
}

int EmulatedUvcDevice::queryCapabilities(int node, v4l2_capability& capability) const
{
    std::memset(&capability, 0, sizeof capability);
    std::strncpy(reinterpret_cast<char*>(capability.driver), "uvcvideo",
                 sizeof capability.driver - 1);
    std::strncpy(reinterpret_cast<char*>(capability.card),
                 m_camera.camera->modelName().toLatin1().constData(), sizeof capability.card - 1);
    capability.device_caps = node == kCaptureNode ? V4L2_CAP_VIDEO_CAPTURE | V4L2_CAP_STREAMING
                                                  : V4L2_CAP_META_CAPTURE;
    capability.capabilities = V4L2_CAP_VIDEO_CAPTURE | V4L2_CAP_META_CAPTURE | V4L2_CAP_STREAMING
                              | V4L2_CAP_DEVICE_CAPS;
    return 0;
}

short EmulatedUvcDevice::poll(int node, int fd, int timeoutMs)
{
    if (isGone())
        return POLLERR | POLLHUP;
    return node == kCaptureNode ? m_stream.poll(fd, timeoutMs) : short(POLLERR);
}

void* EmulatedUvcDevice::mmap(int node, int fd, size_t length, off_t offset, int* error)
{
    if (node != kCaptureNode) {
        *error = -EINVAL;
        return nullptr;
    }
    return m_stream.mmap(fd, length, offset, error);
}

int EmulatedUvcDevice::munmap(void* address, size_t length)
{
    return m_stream.munmap(address, length);
}

void EmulatedUvcDevice::release(int node, int fd)
{
    if (node == kCaptureNode)
        m_stream.release(fd);
}

void EmulatedUvcDevice::disconnect()
{
    m_gone = true;
    m_stream.disconnect();
}

}  // namespace vexa::pc::test
