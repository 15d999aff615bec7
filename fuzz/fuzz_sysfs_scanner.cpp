// The sysfs attributes and uevent files the linux backend reads to find cameras and HID devices
// (SysfsTree, in memory): one USB camera with a video-control interface and two video4linux
// nodes, and one HID entry, every file first as a real camera has it and then overwritten from
// the input. The first byte picks the variants of the tree (bit 0: the nodes may
// not be opened, bit 1: the capture node has no `device` link, bit 2: that link points at the USB
// device rather than its interface); then come records of an attribute number (SysfsTree), a
// 16-bit length and its bytes.
#include "fuzz/support/FuzzInput.h"
#include "fuzz/support/FuzzKernel.h"
#include "fuzz/support/FuzzSupport.h"
#include "fuzz/support/SysfsTree.h"

#include "platform/linux/LinuxCameraScanner.h"
#include "platform/linux/LinuxHidDevices.h"

#include <cstdlib>

using namespace vexa::pc;
using namespace vexa::pc::fuzz;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    initQt();
    FuzzInput input(data, size);
    const uint8_t variant = input.u8();
    SysfsTree tree;
    while (input.remaining() > 0) {
        const uint8_t which = input.u8();
        const int length = input.u16();
        tree.set(which, input.bytes(size_t(length)));
    }
    tree.setCaptureLink((variant & 2) != 0   ? SysfsTree::CaptureLink::Missing
                        : (variant & 4) != 0 ? SysfsTree::CaptureLink::UsbDevice
                                             : SysfsTree::CaptureLink::Interface);

    auto kernel = std::make_shared<FuzzKernel>();
    const QStringList devices = tree.nodes();
    tree.serve(*kernel, devices);
    kernel->setAccess((variant & 1) != 0 ? -EACCES : 0);

    platform::LinuxCameraScanner scanner(kernel);
    for (const platform::LinuxCamera& camera : scanner.cameras()) {
        // A camera is one of the nodes listed (whichever says it is index 0), and its device file
        // lies under /dev.
        if (!devices.contains(camera.syspath) || !camera.node.startsWith("/dev/")
            || camera.node.contains("/../") || camera.node.endsWith("/.."))
            std::abort();
        if (!scanner.cameraOf(camera.ref))
            std::abort();
        (void)platform::LinuxCameraScanner::uniqueIdOf(camera.ref);
    }
    (void)platform::LinuxHidDevices::parseEntry(tree.hidName(), tree.hidUevent());
    return 0;
}
