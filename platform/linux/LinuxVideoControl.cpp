#include "platform/linux/LinuxVideoControl.h"

#include "platform/linux/LinuxKernel.h"

#include <linux/uvcvideo.h>

#include <cstring>

namespace vexa::pc::platform {

namespace {

// The query's size field is 16 bits wide, like wLength.
constexpr int kMaxQuerySize = 0xFFFF;

}  // namespace

LinuxVideoControl::LinuxVideoControl(std::shared_ptr<LinuxKernel> kernel, int fd, QByteArray node,
                                     VideoControlInterface interface)
    : m_kernel(std::move(kernel))
    , m_fd(fd)
    , m_interface(std::move(interface))
    , m_units(VideoControlUnits::parse(m_interface.classDescriptors))
    , m_log(std::move(node))
    , m_standard(V4l2Controls(m_kernel, m_fd, m_log), m_log)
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

int LinuxVideoControl::request(UvcRequest request, uint8_t unitId, uint8_t selector, uint8_t* data,
                               int length)
{
    if (length < 0 || length > kMaxQuerySize || (length > 0 && data == nullptr))
        return -1;
    const bool camera = m_units.cameraTerminal == unitId;
    const bool processing = m_units.processingUnit == unitId;
    if (!camera && !processing)
        return extensionUnitRequest(request, unitId, selector, data, length);
    if (const UvcControlMap::Row* row = reachableRow(unitId, selector))
        return m_standard.request(*row, request, data, length);
    // A control the unit does not announce is one the camera would stall. One it announces but
    // the driver does not map cannot be reached at all: say so.
    const auto unit = camera ? UvcControlMap::Unit::CameraTerminal
                             : UvcControlMap::Unit::ProcessingUnit;
    const UvcControlMap::Row* row = UvcControlMap::find(unit, selector);
    const QByteArray& bmControls = camera ? m_units.cameraTerminalControls
                                          : m_units.processingUnitControls;
    if (row != nullptr && VideoControlUnits::announces(bmControls, row->bmControlsBit)) {
        m_log.notSent(QStringLiteral("%1 %2").arg(QLatin1String(uvcRequestName(request)),
                                                  QLatin1String(row->name)),
                      QStringLiteral("uvcvideo offers no V4L2 control for it"));
    }
    return -1;
}

bool LinuxVideoControl::reaches(uint8_t unitId, uint8_t selector) const
{
    if (m_units.cameraTerminal != unitId && m_units.processingUnit != unitId)
        return true;
    return reachableRow(unitId, selector) != nullptr;
}

// uvcvideo finds a V4L2 control in the first UVC control of the unit, by bmControls bit, that
// maps it: of two controls of one V4L2 id (the two auto white-balance switches) only that one
// is reached.
const UvcControlMap::Row* LinuxVideoControl::reachableRow(uint8_t unitId, uint8_t selector) const
{
    const bool camera = m_units.cameraTerminal == unitId;
    const auto unit = camera ? UvcControlMap::Unit::CameraTerminal
                             : UvcControlMap::Unit::ProcessingUnit;
    const QByteArray& bmControls = camera ? m_units.cameraTerminalControls
                                          : m_units.processingUnitControls;
    const UvcControlMap::Row* row = UvcControlMap::find(unit, selector);
    if (row == nullptr || row->encoding == UvcControlMap::Encoding::None
        || !VideoControlUnits::announces(bmControls, row->bmControlsBit)) {
        return nullptr;
    }
    for (const UvcControlMap::Row* other = UvcControlMap::begin(); other != UvcControlMap::end();
         ++other) {
        if (other->unit == unit && other->fieldCount > 0
            && other->fields[0].v4l2Id == row->fields[0].v4l2Id
            && other->bmControlsBit < row->bmControlsBit
            && VideoControlUnits::announces(bmControls, other->bmControlsBit)) {
            return nullptr;
        }
    }
    return row;
}

// Units that are neither the camera terminal nor the processing unit are left to the driver,
// which answers only for its extension units. uvcvideo 6.1 passes a short reply on as its byte
// count and copies its whole buffer back: what lies beyond the reply is not the camera's and
// is cleared. (A reply of no bytes at all it reports as a success: that cannot be told.)
int LinuxVideoControl::extensionUnitRequest(UvcRequest request, uint8_t unitId, uint8_t selector,
                                            uint8_t* data, int length)
{
    uvc_xu_control_query query;
    std::memset(&query, 0, sizeof query);
    query.unit = unitId;
    query.selector = selector;
    query.query = static_cast<uint8_t>(request);
    query.size = static_cast<uint16_t>(length);
    query.data = data;
    const int result = m_kernel->ioctl(m_fd, UVCIOC_CTRL_QUERY, &query);
    if (result < 0) {
        m_log.failed(QStringLiteral("UVCIOC_CTRL_QUERY %1 unit %2 selector %3 (%4 bytes)")
                         .arg(QLatin1String(uvcRequestName(request)))
                         .arg(unitId)
                         .arg(selector)
                         .arg(length),
                     result);
        return -1;
    }
    if (result == 0 || result >= length)
        return length;
    if (request != UvcRequest::SetCur)
        std::memset(data + result, 0, size_t(length - result));
    return result;
}
}  // namespace vexa::pc::platform
