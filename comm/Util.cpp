#include "comm/Util.h"

#include "comm/Crc32.h"
#include "comm/CrcTables.h"
#include "comm/FileRangeReader.h"
#include "comm/TextLineCounter.h"
#include "platform/Platform.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileInfo>
#include <QFont>
#include <QFontMetrics>
#include <QIODevice>
#include <QImage>
#include <QNetworkInterface>
#include <QSaveFile>
#include <QStringList>
#include <QTextLayout>
#include <QThread>
#include <QTimer>
#include <QtDebug>
#include <QtMath>

#include <algorithm>

namespace vexa::pc {

const std::array<quint32, 256> Util::crc32_tab = crctables::kCrc32Slices[0];
const std::array<quint8, 256> Util::crc16_high_tab = crctables::crc16Bytes(false);
const std::array<quint8, 256> Util::crc16_low_tab = crctables::crc16Bytes(true);
const std::array<quint8, 256> Util::crc8_table = crctables::kCrc8;

namespace {

constexpr quint32 kCrc32Start = 0xFFFFFFFFu;
constexpr qint64 kToEnd = -1;

// Hands the range to `consume`; `length` kToEnd runs to the device's end. Logs and returns
// false when the device cannot deliver the whole range.
bool readRange(const char* function, QIODevice* dev, quint32 offset, qint64 length,
               const FileRangeReader::Consumer& consume)
{
    FileRangeReader reader(dev);
    FileRangeReader::Status status = reader.status();
    if (status == FileRangeReader::Status::Ok && length == kToEnd) {
        length = reader.lengthToEnd(offset);
        if (length < 0)
            status = FileRangeReader::Status::OffsetPastEnd;
    }
    if (status == FileRangeReader::Status::Ok)
        status = reader.read(offset, length, consume);
    if (status == FileRangeReader::Status::Ok)
        return true;
    qWarning().nospace() << function << ": cannot read the range at offset " << offset
                         << " of length " << length << ": " << FileRangeReader::describe(status);
    return false;
}

// Waits up to `ms` in a local event loop. False when the loop would not run because the
// thread's event loops are being told to quit.
bool waitInLocalLoop(qint64 ms)
{
    QEventLoop loop;
    QTimer timer;
    timer.setSingleShot(true);
    timer.setTimerType(Qt::PreciseTimer);
    QObject::connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
    timer.start(static_cast<int>(ms));
    return loop.exec() != -1;
}

FileRangeReader::Consumer addingTo(QCryptographicHash& hash)
{
    return [&hash](const uchar* data, qint64 size) {
        hash.addData(reinterpret_cast<const char*>(data), static_cast<int>(size));
    };
}

}  // namespace

quint32 Util::crc32Init()
{
    return kCrc32Start;
}

quint32 Util::crc32Update(const void* buf, quint32 len, quint32 crc)
{
    return len == 0 ? crc : Crc32::update(crc, static_cast<const uchar*>(buf), len);
}

quint32 Util::crc32Final(quint32 crc)
{
    return ~crc;
}

quint32 Util::crc32ForBuf(const void* buf, quint32 len)
{
    return len == 0 ? 0u : crc32Final(crc32Update(buf, len, crc32Init()));
}

quint32 Util::crc32ForFile(QIODevice* dev, quint32 offset, quint32 len, bool* ok)
{
    quint32 reg = kCrc32Start;
    const bool complete = readRange("Util::crc32ForFile", dev, offset, len == 0 ? kToEnd : len,
                                    [&reg](const uchar* data, qint64 size) {
                                        reg = Crc32::update(reg, data,
                                                            static_cast<std::size_t>(size));
                                    });
    if (ok)
        *ok = complete;
    // An empty range leaves the register at its start, whose complement is the 0 of no data.
    return complete ? crc32Final(reg) : 0u;
}

quint16 Util::crc16ForBuf(const uchar* buf, quint32 len)
{
    if (len == 0)
        return 0;
    quint8 low = 0xFF;
    quint8 high = 0xFF;
    for (quint32 i = 0; i < len; ++i) {
        const quint8 index = buf[i] ^ low;
        low = high ^ crc16_high_tab[index];
        high = crc16_low_tab[index];
    }
    return static_cast<quint16>(~((high << 8) | low));
}

quint8 Util::crc8ForBuf(const uchar* buf, quint32 len)
{
    quint8 reg = 0;
    for (quint32 i = 0; i < len; ++i)
        reg = crc8_table[reg ^ buf[i]];
    return reg;
}

QByteArray Util::md5ForFile(QIODevice* dev, quint32 offset)
{
    QCryptographicHash hash(QCryptographicHash::Md5);
    if (!readRange("Util::md5ForFile", dev, offset, kToEnd, addingTo(hash)))
        return {};
    return hash.result();
}

QByteArray Util::md5ForFile(QIODevice* dev, quint32 offset, qint32 len)
{
    QCryptographicHash hash(QCryptographicHash::Md5);
    if (!md5ForFile(dev, offset, len, hash))
        return {};
    return hash.result();
}

bool Util::md5ForFile(QIODevice* dev, quint32 offset, qint32 len, QCryptographicHash& hash)
{
    return readRange("Util::md5ForFile", dev, offset, qMax(len, 0), addingTo(hash));
}

quint32 Util::verStrToUint(const QString& ver)
{
    quint32 packed = 0;
    const QStringList parts = ver.split(QLatin1Char('.'), Qt::KeepEmptyParts);
    for (const QString& part : parts) {
        bool isNumber = false;
        const uint value = part.toUInt(&isNumber, 10);
        packed = packed * 256u + (isNumber ? value : 0u);
    }
    return packed;
}

QString Util::verUintToStr(quint32 ver)
{
    return QStringLiteral("%1.%2.%3.%4")
        .arg(ver >> 24)
        .arg((ver >> 16) & 0xFFu)
        .arg((ver >> 8) & 0xFFu)
        .arg(ver & 0xFFu);
}

QList<QString> Util::getLocalIpList()
{
    QList<QString> addresses;
    const QList<QHostAddress> all = QNetworkInterface::allAddresses();
    for (const QHostAddress& address : all) {
        if (address.protocol() == QAbstractSocket::IPv4Protocol)
            addresses.append(address.toString());
    }
    return addresses;
}

QList<QString> Util::getLocalIpSegs()
{
    QList<QString> segments;
    const QList<QString> addresses = getLocalIpList();
    for (const QString& address : addresses) {
        const QString segment = address.left(address.lastIndexOf(QLatin1Char('.')));
        qDebug() << "ip =" << segment;
        segments.append(segment);
    }
    return segments;
}

void Util::delayMs(int ms, int maxTimeMs)
{
    QElapsedTimer clock;
    clock.start();
    for (qint64 remaining = ms; remaining > 0; remaining = ms - clock.elapsed()) {
        if (QCoreApplication::instance() && waitInLocalLoop(remaining))
            continue;
        // No event loop will run here any more (or none can): keep handling events in slices
        // without spinning until the time is up.
        if (QCoreApplication::instance())
            QCoreApplication::processEvents(QEventLoop::AllEvents, maxTimeMs);
        QThread::msleep(static_cast<unsigned long>(qBound<qint64>(1, maxTimeMs, remaining)));
    }
}

int Util::calculateTextHeight(const QString& text, const QFontMetrics& fm, int width)
{
    return TextLineCounter(fm, width).count(text);
}

int Util::drawnLineHeight(const QString& text, const QFont& font)
{
    QString oneLine = text;
    oneLine.replace(QLatin1Char('\n'), QLatin1Char(' '));
    QTextLayout layout(oneLine, font);
    layout.beginLayout();
    const QTextLine line = layout.createLine();
    layout.endLayout();
    const int drawn = line.isValid() ? qCeil(line.height()) : 0;
    return std::max(QFontMetrics(font).height(), drawn);
}

QVector<quint32> Util::findHidDevice()
{
    const QList<uint32_t> devices = platform::backend().hidDevices().list();
    return QVector<quint32>(devices.begin(), devices.end());
}

bool Util::resizeImage(const QString& src, const QString& dst, int width, int height)
{
    if (!QFileInfo::exists(src)) {
        qCritical() << "Source image not exist:" << src;
        return false;
    }
    const QString folder = QFileInfo(dst).absolutePath();
    if (!QDir(folder).exists()) {
        qCritical() << "Directory not exist:" << folder;
        return false;
    }
    const QImage image(src);
    if (image.isNull()) {
        qCritical() << "Image format invalid";
        return false;
    }
    const QImage scaled = image.scaled(width, height, Qt::IgnoreAspectRatio,
                                       Qt::SmoothTransformation);
    const QByteArray format = QFileInfo(dst).suffix().toLower().toLatin1();
    QSaveFile file(dst);
    if (scaled.isNull() || !file.open(QIODevice::WriteOnly)
        || !scaled.save(&file, format.constData(), 100) || !file.commit()) {
        qCritical() << "Save image failed:" << dst;
        return false;
    }
    return true;
}

}  // namespace vexa::pc
