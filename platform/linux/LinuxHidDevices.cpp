#include "platform/linux/LinuxHidDevices.h"

#include <QDir>
#include <QFile>
#include <QList>
#include <QRegularExpression>

namespace vexa::pc::platform {

namespace {

// A sysfs uevent file is a handful of short lines; anything longer is not one.
constexpr qint64 kMaxUeventSize = 4096;

std::optional<uint32_t> packIds(const QString& vendorHex, const QString& productHex)
{
    bool vendorOk = false;
    bool productOk = false;
    const uint vendor = vendorHex.toUInt(&vendorOk, 16);
    const uint product = productHex.toUInt(&productOk, 16);
    if (!vendorOk || !productOk || vendor > 0xFFFFu || product > 0xFFFFu)
        return std::nullopt;
    return (product << 16) | vendor;
}

std::optional<uint32_t> idsFromUevent(const QByteArray& uevent)
{
    static const QRegularExpression hidId(
        QStringLiteral("^HID_ID=[0-9A-Fa-f]{1,8}:([0-9A-Fa-f]{1,8}):([0-9A-Fa-f]{1,8})$"));
    for (const QByteArray& line : uevent.split('\n')) {
        const QRegularExpressionMatch match = hidId.match(QString::fromLatin1(line.trimmed()));
        if (match.hasMatch())
            return packIds(match.captured(1), match.captured(2));
    }
    return std::nullopt;
}

std::optional<uint32_t> idsFromName(const QString& name)
{
    static const QRegularExpression entryName(
        QStringLiteral("^[0-9A-Fa-f]{4}:([0-9A-Fa-f]{4}):([0-9A-Fa-f]{4})\\.[0-9A-Fa-f]+$"));
    const QRegularExpressionMatch match = entryName.match(name);
    if (!match.hasMatch())
        return std::nullopt;
    return packIds(match.captured(1), match.captured(2));
}

QByteArray readUevent(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.read(kMaxUeventSize);
}

}  // namespace

LinuxHidDevices::LinuxHidDevices(QString root)
    : m_root(std::move(root))
{
}

QList<uint32_t> LinuxHidDevices::list()
{
    QList<uint32_t> ids;
    const QDir root(m_root);
    // Entries are symbolic links into the device tree; QDir::Dirs follows them.
    const QStringList names = root.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    for (const QString& name : names) {
        const QByteArray uevent = readUevent(root.filePath(name + QStringLiteral("/uevent")));
        if (const std::optional<uint32_t> id = parseEntry(name, uevent))
            ids.append(*id);
    }
    return ids;
}

std::optional<uint32_t> LinuxHidDevices::parseEntry(const QString& name, const QByteArray& uevent)
{
    if (const std::optional<uint32_t> id = idsFromUevent(uevent))
        return id;
    return idsFromName(name);
}

}  // namespace vexa::pc::platform
