#pragma once

#include "tests/platform/linux/emulation/EmulatedCamera.h"
#include "tests/platform/linux/emulation/EmulatedStream.h"
#include "tests/platform/linux/emulation/EmulatedTopology.h"
#include "tests/platform/linux/emulation/EmulatedV4l2Controls.h"
#include "tests/platform/linux/emulation/EmulatedXuQuery.h"

#include <atomic>

namespace vexa::pc::test {

// One simulated camera as uvcvideo presents it: a capture node (index 0) that takes the
// extension-unit query, the V4L2 controls and the streaming calls, and a metadata node
// (index 1) that takes none of them. Once the camera leaves the bus every call fails with
// ENODEV. Thread-safe.
class EmulatedUvcDevice
{
public:
    static constexpr int kNodes = 2;

    // `bus`: the periodic bandwidth of the bus the camera is on.
    EmulatedUvcDevice(EmulatedCamera camera, std::function<double()> frameRate,
                      std::shared_ptr<EmulatedBusBandwidth> bus);

    int ioctl(int node, int fd, unsigned long request, void* argument);
    short poll(int node, int fd, int timeoutMs);
    void* mmap(int node, int fd, size_t length, off_t offset, int* error);
    int munmap(void* address, size_t length);
    void release(int node, int fd);
    void disconnect();
    bool isGone() const { return m_gone.load() || !m_camera.isPresent(); }

    const EmulatedCamera& camera() const { return m_camera; }
    EmulatedStream& stream() { return m_stream; }

private:
    int queryCapabilities(int node, v4l2_capability& capability) const;

    const EmulatedCamera m_camera;
    const EmulatedTopology m_topology;
    EmulatedXuQuery m_extensionUnits;
    EmulatedV4l2Controls m_controls;
    EmulatedStream m_stream;
    std::atomic<bool> m_gone{false};
};

}  // namespace vexa::pc::test
