// The class-specific video-control descriptors a camera hands over (the whole input), as the
// camera code reads them when it opens the camera's video-control interface: the unit walk, the
// unit ids kept, and the standard controls each unit's bmControls announces.
#include "fuzz/support/FuzzBackend.h"
#include "fuzz/support/FuzzChannel.h"
#include "fuzz/support/FuzzSupport.h"

#include "uvc/commands/StandardControlAccess.h"
#include "uvc/transport/UvcTransport.h"

#include <cstdlib>

using namespace vexa::pc;
using namespace vexa::pc::fuzz;

namespace {

// A unit's bitmap is one the camera sent: bytes of the input, at most a size byte's worth.
bool cameFrom(const QByteArray& controls, const QByteArray& descriptors)
{
    return controls.size() <= 0xFF && descriptors.contains(controls);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    initQt();
    const QByteArray descriptors(reinterpret_cast<const char*>(data), int(size));
    FuzzBackend::install().setDescriptors(descriptors);
    UvcTransport transport;
    if (!transport.open(platform::UsbDeviceRef{}))
        std::abort();
    const VideoControlLayout layout = transport.layout();
    if (!cameFrom(layout.ctControls, descriptors) || !cameFrom(layout.puControls, descriptors))
        std::abort();
    // Without a header the walk keeps every default.
    if (!layout.hasHeader
        && (layout.bcdUvc != 0 || layout.ctUnitId != 1 || layout.puUnitId != 2
            || layout.xuUnitId != 3 || !layout.ctControls.isEmpty()
            || !layout.puControls.isEmpty()))
        std::abort();

    FuzzInput none(nullptr, 0);
    FuzzChannel channel(none);
    channel.setVideoControlLayout(layout);
    const StandardControlAccess access(channel);
    for (int index = -1; index <= kStandardControlCount; ++index) {
        const bool available = access.controlIsAvailable(index);
        if (available && (index < 0 || index >= kStandardControlCount))
            std::abort();
    }
    return 0;
}
