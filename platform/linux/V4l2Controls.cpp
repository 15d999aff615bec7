#include "platform/linux/V4l2Controls.h"

#include "platform/linux/KernelErrorLog.h"
#include "platform/linux/LinuxKernel.h"

#include <QString>
#include <QStringList>

#include <cstring>

namespace vexa::pc::platform {

namespace {

bool isWide(const v4l2_query_ext_ctrl& control)
{
    return control.type == V4L2_CTRL_TYPE_INTEGER64;
}

QString idText(uint32_t id)
{
    return QStringLiteral("0x%1").arg(id, 8, 16, QLatin1Char('0'));
}

QString listText(const char* call, const std::vector<v4l2_query_ext_ctrl>& controls)
{
    QStringList ids;
    for (const v4l2_query_ext_ctrl& control : controls)
        ids << idText(control.id);
    return QStringLiteral("%1 of V4L2 control %2")
        .arg(QLatin1String(call), ids.join(QLatin1Char('+')));
}

}  // namespace

V4l2Controls::V4l2Controls(std::shared_ptr<LinuxKernel> kernel, int fd, KernelErrorLog& log)
    : m_kernel(std::move(kernel))
    , m_fd(fd)
    , m_log(log)
{
}

std::optional<v4l2_query_ext_ctrl> V4l2Controls::query(uint32_t id) const
{
    v4l2_query_ext_ctrl control;
    std::memset(&control, 0, sizeof control);
    control.id = id;
    if (const int error = m_kernel->ioctl(m_fd, VIDIOC_QUERY_EXT_CTRL, &control); error < 0) {
        m_log.failed(QStringLiteral("VIDIOC_QUERY_EXT_CTRL of V4L2 control %1").arg(idText(id)),
                     error);
        return std::nullopt;
    }
    if ((control.flags & V4L2_CTRL_FLAG_DISABLED) != 0)
        return std::nullopt;
    return control;
}

bool V4l2Controls::hasMenuEntry(uint32_t id, int64_t index) const
{
    if (index < 0 || index > UINT32_MAX)
        return false;
    v4l2_querymenu entry;
    std::memset(&entry, 0, sizeof entry);
    entry.id = id;
    entry.index = static_cast<uint32_t>(index);
    return m_kernel->ioctl(m_fd, VIDIOC_QUERYMENU, &entry) >= 0;
}

std::optional<std::vector<int64_t>> V4l2Controls::get(
    const std::vector<v4l2_query_ext_ctrl>& controls) const
{
    return exchange(VIDIOC_G_EXT_CTRLS, controls, std::vector<int64_t>(controls.size(), 0));
}

bool V4l2Controls::set(const std::vector<v4l2_query_ext_ctrl>& controls,
                       const std::vector<int64_t>& values) const
{
    return exchange(VIDIOC_S_EXT_CTRLS, controls, values).has_value();
}

std::optional<std::vector<int64_t>> V4l2Controls::exchange(
    unsigned long request, const std::vector<v4l2_query_ext_ctrl>& controls,
    const std::vector<int64_t>& values) const
{
    std::vector<v4l2_ext_control> items(controls.size());
    for (size_t i = 0; i < controls.size(); ++i) {
        std::memset(&items[i], 0, sizeof items[i]);
        items[i].id = controls[i].id;
        if (isWide(controls[i]))
            items[i].value64 = values[i];
        else
            items[i].value = static_cast<int32_t>(values[i]);
    }
    v4l2_ext_controls list;
    std::memset(&list, 0, sizeof list);
    list.which = V4L2_CTRL_WHICH_CUR_VAL;
    list.count = static_cast<uint32_t>(items.size());
    list.controls = items.data();
    if (const int error = m_kernel->ioctl(m_fd, request, &list); error < 0) {
        m_log.failed(
            listText(request == VIDIOC_S_EXT_CTRLS ? "VIDIOC_S_EXT_CTRLS" : "VIDIOC_G_EXT_CTRLS",
                     controls),
            error);
        return std::nullopt;
    }
    std::vector<int64_t> out(controls.size());
    for (size_t i = 0; i < controls.size(); ++i)
        out[i] = isWide(controls[i]) ? items[i].value64 : items[i].value;
    return out;
}

}  // namespace vexa::pc::platform
