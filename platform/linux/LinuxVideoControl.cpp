#include "platform/linux/LinuxVideoControl.h"

#include "platform/linux/LinuxKernel.h"

#include <linux/uvcvideo.h>

#include <cstring>

namespace vexa::pc::platform {

namespace {

// The query's size field is 16 bits wide, like wLength.
constexpr int kMaxQuerySize = 0xFFFF;

}  // namespace

LinuxVideoControl::LinuxVideoControl(std::shared_ptr<LinuxKernel> kernel, int fd, VideoControlInterface interface)
    : m_kernel(std::move(kernel))
    , m_fd(fd)
    , m_interface(std::move(interface))
    , m_units(VideoControlUnits::parse(m_interface.classDescriptors))
    , m_standard(V4l2Controls(m_kernel, m_fd))
{
}

LinuxVideoControl::~LinuxVideoControl()
{
    m_kernel->close(m_fd);
}

uint8_t LinuxVideoControl::interfaceNumber() const
{
    return m_interface.interfaceNumber;
}

QByteArray LinuxVideoControl::classDescriptors() const
{
    return m_interface.classDescriptors;
}

int LinuxVideoControl::request(UvcRequest request, uint8_t unitId, uint8_t selector, uint8_t* data, int length)
{
    if (length < 0 || length > kMaxQuerySize || (length > 0 && data == nullptr))
        return -1;
    using Unit = UvcControlMap::Unit;
    const bool camera = m_units.cameraTerminal == unitId;
    const bool processing = m_units.processingUnit == unitId;
    if (!camera && !processing)
        return extensionUnitRequest(request, unitId, selector, data, length);
    const UvcControlMap::Row* row = UvcControlMap::find(camera ? Unit::CameraTerminal : Unit::ProcessingUnit, selector);
    const QByteArray& bmControls = camera ? m_units.cameraTerminalControls : m_units.processingUnitControls;
    // A control the unit does not announce is one the camera would stall, and one the driver
    // does not offer.
    if (row == nullptr || !VideoControlUnits::announces(bmControls, row->bmControlsBit))
        return -1;
    return m_standard.request(*row, request, data, length);
}

// Units that are neither the camera terminal nor the processing unit are left to the driver,
// which answers only for its extension units.
int LinuxVideoControl::extensionUnitRequest(UvcRequest request, uint8_t unitId, uint8_t selector, uint8_t* data,
                                            int length)
{
    uvc_xu_control_query query;
    std::memset(&query, 0, sizeof query);
    query.unit = unitId;
    query.selector = selector;
    query.query = static_cast<uint8_t>(request);
    query.size = static_cast<uint16_t>(length);
    query.data = data;
    return m_kernel->ioctl(m_fd, UVCIOC_CTRL_QUERY, &query) < 0 ? -1 : length;
}

}  // namespace vexa::pc::platform
