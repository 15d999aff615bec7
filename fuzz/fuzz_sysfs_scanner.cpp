// The sysfs attributes and uevent files the linux backend reads to find cameras and HID devices,
// as files in a folder: one USB camera with a video-control interface and two video4linux nodes,
// and one HID entry, every file first as a real camera has it and then overwritten from the
// input. The first byte picks the variants of the tree (bit 0: the nodes may not be opened,
// bit 1: the capture node has no `device` link, bit 2: that link points at the USB device rather
// than its interface); then come records of an attribute number, a 16-bit length and its bytes.
#include "fuzz/support/FuzzInput.h"
#include "fuzz/support/FuzzKernel.h"
#include "fuzz/support/FuzzSupport.h"

#include "platform/linux/LinuxCameraScanner.h"
#include "platform/linux/LinuxHidDevices.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>

#include <cstdlib>
#include <iterator>

#include <unistd.h>

using namespace vexa::pc;
using namespace vexa::pc::fuzz;

namespace {

const char* const kUsb = "devices/usb1/1-1";
const char* const kInterface = "devices/usb1/1-1/1-1:1.0";
const char* const kNodes[] = {"devices/usb1/1-1/1-1:1.0/video4linux/video0",
                              "devices/usb1/1-1/1-1:1.0/video4linux/video1"};
const char* const kHid = "hid";

// A camera's descriptors: device, configuration 1, its video-control interface 0 with a header,
// a camera terminal and a processing unit.
const QByteArray kDescriptors = QByteArray::fromHex("120100 02ef020140 7535 0101 0001 010203 01"
                                                    "0902 3c00 010100 80fa"
                                                    "0904000000 0e010000"
                                                    "0d2401 0001 4d00 80c3c901 0101"
                                                    "122402 01 0102 0000 000000000000 03 0e0000"
                                                    "0b2405 02 01 0000 02 7f17 00");

struct Attribute
{
    QString path;  // relative to the root
    QByteArray text;
};

QList<Attribute> defaults()
{
    const QString usb = QLatin1String(kUsb) + QLatin1Char('/');
    const QString intf = QLatin1String(kInterface) + QLatin1Char('/');
    const QString node0 = QLatin1String(kNodes[0]) + QLatin1Char('/');
    const QString node1 = QLatin1String(kNodes[1]) + QLatin1Char('/');
    return {
        {usb + QStringLiteral("busnum"), "1\n"},
        {usb + QStringLiteral("devpath"), "1\n"},
        {usb + QStringLiteral("idVendor"), "3575\n"},
        {usb + QStringLiteral("idProduct"), "0101\n"},
        {usb + QStringLiteral("bConfigurationValue"), "1\n"},
        {usb + QStringLiteral("product"), "KALVEN Vuro\n"},
        {usb + QStringLiteral("descriptors"), kDescriptors},
        {intf + QStringLiteral("bInterfaceClass"), "0e\n"},
        {intf + QStringLiteral("bInterfaceSubClass"), "01\n"},
        {intf + QStringLiteral("bInterfaceNumber"), "00\n"},
        {node0 + QStringLiteral("index"), "0\n"},
        {node0 + QStringLiteral("uevent"), "MAJOR=81\nMINOR=0\nDEVNAME=video0\n"},
        {node1 + QStringLiteral("index"), "1\n"},
        {node1 + QStringLiteral("uevent"), "MAJOR=81\nMINOR=1\nDEVNAME=video1\n"},
        {QLatin1String(kHid) + QStringLiteral("/0003:046D:C52B.0001/uevent"),
         "HID_ID=0003:0000046D:0000C52B\n"},
    };
}

// The HID entry's folder name from the input: only the characters such names have.
QString hidName(const QByteArray& bytes)
{
    QString name;
    for (const char c : bytes) {
        if (QByteArray("0123456789abcdefABCDEF:.").contains(c) && name.size() < 32)
            name.append(QLatin1Char(c));
    }
    return name.isEmpty() || name == QLatin1String(".") || name == QLatin1String("..")
               ? QStringLiteral("x")
               : name;
}

void link(const QString& target, const QString& at)
{
    ::unlink(QFile::encodeName(at).constData());
    if (!target.isEmpty())
        (void)!::symlink(QFile::encodeName(target).constData(), QFile::encodeName(at).constData());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    initQt();
    FuzzInput input(data, size);
    const uint8_t variant = input.u8();
    QList<Attribute> attributes = defaults();
    QString hid = QStringLiteral("0003:046D:C52B.0001");
    while (input.remaining() > 0) {
        const uint8_t which = input.u8();
        const int length = input.u8() | (input.u8() << 8);
        const QByteArray bytes = input.bytes(size_t(length));
        if (which < attributes.size())
            attributes[which].text = bytes;
        else if (which == attributes.size())
            hid = hidName(bytes);
    }
    attributes.last().path = QLatin1String(kHid) + QLatin1Char('/') + hid
                             + QStringLiteral("/uevent");

    // The tree stays from one input to the next: only the files whose bytes differ from the last
    // input's are written again, and the HID entry is made anew when its name changes.
    const QString root = ScratchDir::path();
    static QHash<QString, QByteArray> written;
    static QString lastHid;
    if (hid != lastHid) {
        QDir(ScratchDir::file(QLatin1String(kHid))).removeRecursively();
        for (auto it = written.begin(); it != written.end();)
            it = it.key().startsWith(QLatin1String(kHid)) ? written.erase(it) : std::next(it);
        lastHid = hid;
    }
    for (const Attribute& attribute : attributes) {
        const auto it = written.constFind(attribute.path);
        if (it != written.constEnd() && *it == attribute.text)
            continue;
        QDir(root).mkpath(QFileInfo(attribute.path).path());
        ScratchDir::write(attribute.path, attribute.text);
        written.insert(attribute.path, attribute.text);
    }
    const QString interfaceDir = root + QLatin1Char('/') + QLatin1String(kInterface);
    const QString usbDir = root + QLatin1Char('/') + QLatin1String(kUsb);
    static int lastLinks = -1;
    if ((variant & 6) != lastLinks) {
        link((variant & 2) != 0   ? QString()
             : (variant & 4) != 0 ? usbDir
                                  : interfaceDir,
             root + QLatin1Char('/') + QLatin1String(kNodes[0]) + QStringLiteral("/device"));
        link(interfaceDir,
             root + QLatin1Char('/') + QLatin1String(kNodes[1]) + QStringLiteral("/device"));
        lastLinks = variant & 6;
    }

    auto kernel = std::make_shared<FuzzKernel>();
    QStringList devices;
    for (const char* node : kNodes)
        devices << root + QLatin1Char('/') + QLatin1String(node);
    kernel->setSysfs(root, devices);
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
    (void)platform::LinuxHidDevices(root + QLatin1Char('/') + QLatin1String(kHid)).list();
    return 0;
}
