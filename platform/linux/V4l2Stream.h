#pragma once

#include "platform/linux/V4l2Formats.h"

#include <QByteArray>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace vexa::pc::platform {

class LinuxKernel;

// Memory-mapped V4L2 streaming on one capture node: the format set, buffers requested and
// mapped, streaming on and off, frames taken and given back. The node is opened by open() and
// closed, with every buffer unmapped and released, on destruction. One thread at a time.
class V4l2Stream
{
public:
    enum class Setup { Ready, Busy, Failed };
    enum class Wait { Frame, Nothing, Gone };

    struct Frame
    {
        const uint8_t* data = nullptr;
        size_t size = 0;
        uint32_t index = 0;
    };

    static constexpr uint32_t kBufferCount = 4;

    V4l2Stream(std::shared_ptr<LinuxKernel> kernel, QByteArray node);
    ~V4l2Stream();

    V4l2Stream(const V4l2Stream&) = delete;
    V4l2Stream& operator=(const V4l2Stream&) = delete;

    // Busy when another program holds the node's stream.
    Setup open(const V4l2Formats::Wanted& format);
    bool start();
    void stop();
    // Waits at most `timeoutMs` for a filled buffer; `frame` holds it until it is given back.
    Wait next(int timeoutMs, Frame* frame);
    void giveBack(uint32_t index);

private:
    struct Buffer
    {
        void* address = nullptr;
        size_t length = 0;
    };

    Setup fail(const char* step, int error);
    // 0, or -errno of the step that failed, named in `step`.
    int setFormat(const V4l2Formats::Wanted& format, const char** step);
    int requestBuffers(uint32_t count);
    int mapBuffers();
    void release();

    const std::shared_ptr<LinuxKernel> m_kernel;
    const QByteArray m_node;
    int m_fd = -1;
    std::vector<Buffer> m_buffers;
    bool m_streaming = false;
};

}  // namespace vexa::pc::platform
