#pragma once

#include <linux/videodev2.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace vexa::pc::platform {

class KernelErrorLog;
class LinuxKernel;

// The V4L2 control calls on one opened video node. Each call is one ioctl, whose time the
// driver bounds (uvcvideo gives every USB control transfer a time-out); a call the kernel
// refuses is logged with its errno in `log`, which must outlive this object.
class V4l2Controls
{
public:
    V4l2Controls(std::shared_ptr<LinuxKernel> kernel, int fd, KernelErrorLog& log);

    // The control's description; nothing when the node has no such control or it is disabled.
    std::optional<v4l2_query_ext_ctrl> query(uint32_t id) const;
    // Whether menu entry `index` of the control exists.
    bool hasMenuEntry(uint32_t id, int64_t index) const;
    // Current values of the controls, in one call; nothing when it fails.
    std::optional<std::vector<int64_t>> get(const std::vector<v4l2_query_ext_ctrl>& controls) const;
    // Sets the controls to `values` in one call.
    bool set(const std::vector<v4l2_query_ext_ctrl>& controls,
             const std::vector<int64_t>& values) const;

private:
    std::optional<std::vector<int64_t>> exchange(unsigned long request,
                                                 const std::vector<v4l2_query_ext_ctrl>& controls,
                                                 const std::vector<int64_t>& values) const;

    const std::shared_ptr<LinuxKernel> m_kernel;
    const int m_fd;
    KernelErrorLog& m_log;
};

}  // namespace vexa::pc::platform
