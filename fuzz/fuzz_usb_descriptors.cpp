// A USB device's sysfs `descriptors` file as the linux backend reads it: the first byte is the
// active configuration's bConfigurationValue, the second the video-control interface's number
// (0xFF: not known), the rest the file. The class-specific descriptors found are walked for their
// units, and so is the rest of the input on its own, so that the walk sees any bytes whatever
// the file parser makes of them.
#include "platform/linux/UsbDescriptorFile.h"
#include "platform/linux/VideoControlUnits.h"

#include <QString>

#include <cstdlib>

using namespace vexa::pc::platform;

namespace {

void walk(const QByteArray& descriptors)
{
    const VideoControlUnits units = VideoControlUnits::parse(descriptors);
    for (int bit = -1; bit <= 8 * 4; ++bit) {
        (void)VideoControlUnits::announces(units.cameraTerminalControls, bit);
        (void)VideoControlUnits::announces(units.processingUnitControls, bit);
    }
    // Every unit the walk reports lies in the bytes it was given.
    if (units.cameraTerminalControls.size() > descriptors.size()
        || units.processingUnitControls.size() > descriptors.size())
        std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2)
        return 0;
    const uint8_t configuration = data[0];
    const std::optional<uint8_t> interfaceNumber =
        data[1] == 0xFF ? std::nullopt : std::optional<uint8_t>(data[1]);
    const QByteArray file = QByteArray::fromRawData(reinterpret_cast<const char*>(data + 2),
                                                    int(size - 2));
    QString error;
    const std::optional<VideoControlInterface> found = UsbDescriptorFile::videoControl(
        file, configuration, interfaceNumber, &error);
    if (found) {
        if (found->classDescriptors.size() > file.size() || !error.isEmpty())
            std::abort();
        if (interfaceNumber && found->interfaceNumber != *interfaceNumber)
            std::abort();
        walk(found->classDescriptors);
    } else if (error.isEmpty()) {
        std::abort();  // a refusal always says why
    }
    walk(file);
    return 0;
}
