#include "platform/linux/V4l2Controls.h"

#include "platform/linux/LinuxKernel.h"

#include <cstring>

namespace vexa::pc::platform {

namespace {

bool isWide(const v4l2_query_ext_ctrl& control)
{
    return control.type == V4L2_CTRL_TYPE_INTEGER64;
}

}  // namespace

V4l2Controls::V4l2Controls(std::shared_ptr<LinuxKernel> kernel, int fd) : m_kernel(std::move(kernel)), m_fd(fd) {}

std::optional<v4l2_query_ext_ctrl> V4l2Controls::query(uint32_t id) const
{
    v4l2_query_ext_ctrl control;
    std::memset(&control, 0, sizeof control);
    control.id = id;
    if (m_kernel->ioctl(m_fd, VIDIOC_QUERY_EXT_CTRL, &control) < 0 || (control.flags & V4L2_CTRL_FLAG_DISABLED) != 0)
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

std::optional<std::vector<int64_t>> V4l2Controls::get(const std::vector<v4l2_query_ext_ctrl>& controls) const
{
    return exchange(VIDIOC_G_EXT_CTRLS, controls, std::vector<int64_t>(controls.size(), 0));
}

bool V4l2Controls::set(const std::vector<v4l2_query_ext_ctrl>& controls, const std::vector<int64_t>& values) const
{
    return exchange(VIDIOC_S_EXT_CTRLS, controls, values).has_value();
}

std::optional<std::vector<int64_t>> V4l2Controls::exchange(unsigned long request,
                                                           const std::vector<v4l2_query_ext_ctrl>& controls,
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
    if (m_kernel->ioctl(m_fd, request, &list) < 0)
        return std::nullopt;
    std::vector<int64_t> out(controls.size());
    for (size_t i = 0; i < controls.size(); ++i)
        out[i] = isWide(controls[i]) ? items[i].value64 : items[i].value;
    return out;
}

}  // namespace vexa::pc::platform
