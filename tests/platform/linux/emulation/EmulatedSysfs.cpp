#include "tests/platform/linux/emulation/EmulatedSysfs.h"

#include <QDir>
#include <QFile>

#include <algorithm>

namespace vexa::pc::test {

namespace {

const QString kHostController = QStringLiteral("devices/pci0000:00/0000:00:14.0");
const QString kClassDir = QStringLiteral("class/video4linux");

void writeFile(const QString& path, const QByteArray& content)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)
        || file.write(content) != content.size())
        qFatal("cannot write %s", qPrintable(path));
}

void writeText(const QString& dir, const char* name, const QString& text)
{
    writeFile(dir + QLatin1Char('/') + QLatin1String(name), text.toLatin1() + '\n');
}

QString hex(uint32_t value, int digits)
{
    return QStringLiteral("%1").arg(value, digits, 16, QLatin1Char('0'));
}

int busOf(uint32_t locationId)
{
    return int(locationId >> 24);
}

QString portPath(uint32_t locationId)
{
    QStringList ports;
    for (int shift = 20; shift >= 0; shift -= 4) {
        const uint32_t port = (locationId >> shift) & 0xF;
        if (port == 0)
            break;
        ports << QString::number(port);
    }
    return ports.join(QLatin1Char('.'));
}

constexpr int kDeviceDescriptorSize = 18;
constexpr int kConfigurationSize = 9;
constexpr char kConfigurationType = 0x02;

// usb_parse_configuration's walk (config.c:700-766): the configuration ends before the first
// descriptor whose length is below 2 or beyond the bytes read, and before fewer than 2 bytes.
int parsedLength(const QByteArray& configuration)
{
    const auto* d = reinterpret_cast<const uint8_t*>(configuration.constData());
    const int size = configuration.size();
    if (size < kConfigurationSize || d[0] < kConfigurationSize || d[0] > size)
        return 0;
    int pos = d[0];
    while (size - pos >= 2 && d[pos] >= 2 && d[pos] <= size - pos)
        pos += d[pos];
    return pos;
}

}  // namespace

QByteArray EmulatedSysfs::asKernelWrites(const QByteArray& device)
{
    QByteArray file = device.left(kDeviceDescriptorSize);
    file.append(QByteArray(kDeviceDescriptorSize - file.size(), '\0'));
    const int configurations = uint8_t(file.at(kDeviceDescriptorSize - 1));
    int pos = device.isEmpty() ? 0 : std::max(2, int(uint8_t(device.at(0))));
    for (int i = 0; i < configurations && pos + kConfigurationSize <= device.size(); ++i) {
        int next = pos + kConfigurationSize;
        while (next + 1 < device.size()
               && !(device.at(next + 1) == kConfigurationType
                    && uint8_t(device.at(next)) == kConfigurationSize))
            next += std::max(2, int(uint8_t(device.at(next))));
        const QByteArray sent = device.mid(pos, next - pos);
        const int total = uint8_t(sent.at(2)) | uint8_t(sent.at(3)) << 8;
        const QByteArray read = sent.left(std::max(total, kConfigurationSize));
        file += read.left(parsedLength(read));
        pos = next;
    }
    return file;
}

EmulatedSysfs::EmulatedSysfs(QString root)
    : m_root(std::move(root))
{
    QDir(m_root).mkpath(kClassDir);
    QDir(m_root).mkpath(kHostController);
}

QString EmulatedSysfs::usbName(uint32_t locationId)
{
    return QStringLiteral("%1-%2").arg(busOf(locationId)).arg(portPath(locationId));
}

QString EmulatedSysfs::usbDir(uint32_t locationId) const
{
    return QStringLiteral("%1/%2/usb%3/%4")
        .arg(m_root, kHostController)
        .arg(busOf(locationId))
        .arg(usbName(locationId));
}

QStringList EmulatedSysfs::add(const Camera& camera)
{
    const QString usb = usbDir(camera.locationId);
    const QString control = usb + QLatin1Char('/') + usbName(camera.locationId)
                            + QStringLiteral(":1.0");
    const QString streaming = usb + QLatin1Char('/') + usbName(camera.locationId)
                              + QStringLiteral(":1.1");
    QDir().mkpath(control);
    QDir().mkpath(streaming);
    writeText(usb, "idVendor", hex(camera.vendorId, 4));
    writeText(usb, "idProduct", hex(camera.productId, 4));
    writeText(usb, "busnum", QString::number(busOf(camera.locationId)));
    writeText(usb, "devpath", portPath(camera.locationId));
    writeText(usb, "bConfigurationValue", QStringLiteral("1"));
    writeText(usb, "product", camera.product);
    writeFile(usb + QStringLiteral("/descriptors"), camera.descriptors);
    const QStringList interfaces{control, streaming};
    for (int i = 0; i < interfaces.size(); ++i) {
        writeText(interfaces[i], "bInterfaceNumber", hex(uint32_t(i), 2));
        writeText(interfaces[i], "bInterfaceClass", QStringLiteral("0e"));
        writeText(interfaces[i], "bInterfaceSubClass", hex(uint32_t(i + 1), 2));
    }
    QStringList syspaths;
    for (int index = 0; index < camera.nodes.size(); ++index) {
        const QString& node = camera.nodes[index];
        const QString dir = control + QStringLiteral("/video4linux/") + node;
        QDir().mkpath(dir);
        writeText(dir, "index", QString::number(index));
        writeText(dir, "name", camera.product);
        writeFile(
            dir + QStringLiteral("/uevent"),
            QStringLiteral("MAJOR=81\nMINOR=%1\nDEVNAME=%2\n").arg(node.mid(5), node).toLatin1());
        QFile::link(control, dir + QStringLiteral("/device"));
        QFile::link(dir, m_root + QLatin1Char('/') + kClassDir + QLatin1Char('/') + node);
        syspaths << dir;
    }
    return syspaths;
}

void EmulatedSysfs::remove(const Camera& camera)
{
    for (const QString& node : camera.nodes)
        QFile::remove(m_root + QLatin1Char('/') + kClassDir + QLatin1Char('/') + node);
    QDir(usbDir(camera.locationId)).removeRecursively();
}

}  // namespace vexa::pc::test
