#include "fuzz/support/SysfsTree.h"

#include "fuzz/support/FuzzKernel.h"

namespace vexa::pc::fuzz {

namespace {

const char* const kRoot = "/kalven-fuzz-sysfs";
const char* const kUsb = "/kalven-fuzz-sysfs/devices/usb1/1-1";
const char* const kInterface = "/kalven-fuzz-sysfs/devices/usb1/1-1/1-1:1.0";
const char* const kNodes[] = {"/kalven-fuzz-sysfs/devices/usb1/1-1/1-1:1.0/video4linux/video0",
                              "/kalven-fuzz-sysfs/devices/usb1/1-1/1-1:1.0/video4linux/video1"};

// Links followed in one path at most, as the file system's limit on nested links.
constexpr int kMaxLinks = 40;

// A camera's descriptors: device, configuration 1, its video-control interface 0 with a header,
// a camera terminal and a processing unit.
const QByteArray kDescriptors = QByteArray::fromHex("120100 02ef020140 7535 0101 0001 010203 01"
                                                    "0902 3c00 010100 80fa"
                                                    "0904000000 0e010000"
                                                    "0d2401 0001 4d00 80c3c901 0101"
                                                    "122402 01 0102 0000 000000000000 03 0e0000"
                                                    "0b2405 02 01 0000 02 7f17 00");

QString under(const char* folder, const char* name)
{
    return QLatin1String(folder) + QLatin1Char('/') + QLatin1String(name);
}

// The HID entry's name from the input: only the characters such names have.
QString hidNameOf(const QByteArray& bytes)
{
    QString name;
    for (const char c : bytes) {
        if (QByteArray("0123456789abcdefABCDEF:.").contains(c) && name.size() < 32)
            name.append(QLatin1Char(c));
    }
    return name.isEmpty() ? QStringLiteral("x") : name;
}

}  // namespace

// The files as a real camera has them, in attribute order; the HID entry's uevent lies outside
// the camera's folders and has no path here.
const QList<SysfsTree::File>& SysfsTree::defaultFiles()
{
    static const QList<File> files{
        {under(kUsb, "busnum"), "1\n"},
        {under(kUsb, "devpath"), "1\n"},
        {under(kUsb, "idVendor"), "3575\n"},
        {under(kUsb, "idProduct"), "0101\n"},
        {under(kUsb, "bConfigurationValue"), "1\n"},
        {under(kUsb, "product"), "KALVEN Vuro\n"},
        {under(kUsb, "descriptors"), kDescriptors},
        {under(kInterface, "bInterfaceClass"), "0e\n"},
        {under(kInterface, "bInterfaceSubClass"), "01\n"},
        {under(kInterface, "bInterfaceNumber"), "00\n"},
        {under(kNodes[0], "index"), "0\n"},
        {under(kNodes[0], "uevent"), "MAJOR=81\nMINOR=0\nDEVNAME=video0\n"},
        {under(kNodes[1], "index"), "1\n"},
        {under(kNodes[1], "uevent"), "MAJOR=81\nMINOR=1\nDEVNAME=video1\n"},
        {QString(), "HID_ID=0003:0000046D:0000C52B\n"},
    };
    return files;
}

SysfsTree::SysfsTree()
    : m_files(defaultFiles())
    , m_hidName(QStringLiteral("0003:046D:C52B.0001"))
{
}

void SysfsTree::set(int attribute, const QByteArray& bytes)
{
    if (attribute >= 0 && attribute < kAttributeCount)
        m_files[attribute].text = bytes;
    else if (attribute == kHidName)
        m_hidName = hidNameOf(bytes);
}

void SysfsTree::setCaptureLink(CaptureLink link)
{
    m_captureLink = link;
}

QString SysfsTree::root() const
{
    return QLatin1String(kRoot);
}

QStringList SysfsTree::nodes() const
{
    return {QLatin1String(kNodes[0]), QLatin1String(kNodes[1])};
}

QString SysfsTree::interfaceDir() const
{
    return QLatin1String(kInterface);
}

QString SysfsTree::usbDir() const
{
    return QLatin1String(kUsb);
}

void SysfsTree::serve(FuzzKernel& kernel, const QStringList& devices) const
{
    kernel.setSysfs(root(), devices);
    kernel.setSysfsFiles(
        [this](const QString& path, qint64 limit) { return readFile(path, limit); },
        [this](const QString& path) { return canonicalPath(path); });
}

QByteArray SysfsTree::readFile(const QString& path, qint64 limit) const
{
    const int index = layout().files.value(canonicalPath(path), -1);
    return index < 0 ? QByteArray() : m_files[index].text.left(int(limit));
}

// Component by component, as the file system resolves a path: a link is replaced by its target
// where it stands, so that a ".." after it leaves the target.
QString SysfsTree::canonicalPath(const QString& path) const
{
    const Layout& tree = layout();
    QStringList pending = path.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    QString resolved;
    int links = 0;
    while (!pending.isEmpty()) {
        const QString part = pending.takeFirst();
        if (part == QLatin1String("."))
            continue;
        if (part == QLatin1String("..")) {
            resolved.truncate(qMax(0, resolved.lastIndexOf(QLatin1Char('/'))));
            continue;
        }
        resolved += QLatin1Char('/') + part;
        const QString target = linkTarget(resolved);
        if (!target.isEmpty()) {
            if (++links > kMaxLinks)
                return {};
            pending = target.split(QLatin1Char('/'), Qt::SkipEmptyParts) + pending;
            resolved.clear();
        } else if (!tree.folders.contains(resolved)
                   && !(pending.isEmpty() && tree.files.contains(resolved))) {
            return {};
        }
    }
    return resolved.isEmpty() ? QStringLiteral("/") : resolved;
}

QString SysfsTree::linkTarget(const QString& path) const
{
    const Layout& tree = layout();
    if (path == tree.metadataLink)
        return interfaceDir();
    if (path != tree.captureLink)
        return {};
    switch (m_captureLink) {
    case CaptureLink::Interface:
        return interfaceDir();
    case CaptureLink::UsbDevice:
        return usbDir();
    case CaptureLink::Missing:
        break;
    }
    return {};
}

// The paths of the tree, the same for every input: its files (by their place in the list),
// every folder above them, and the two nodes' links.
const SysfsTree::Layout& SysfsTree::layout()
{
    static const Layout made = [] {
        Layout tree;
        const QList<File>& files = defaultFiles();
        for (int index = 0; index < files.size(); ++index) {
            const QString& file = files[index].path;
            if (file.isEmpty())
                continue;
            tree.files.insert(file, index);
            for (int slash = file.lastIndexOf(QLatin1Char('/')); slash > 0;
                 slash = file.lastIndexOf(QLatin1Char('/'), slash - 1)) {
                tree.folders.insert(file.left(slash));
            }
        }
        tree.captureLink = QLatin1String(kNodes[0]) + QStringLiteral("/device");
        tree.metadataLink = QLatin1String(kNodes[1]) + QStringLiteral("/device");
        return tree;
    }();
    return made;
}

}  // namespace vexa::pc::fuzz
