#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QVector>
#include <QtGlobal>

#include <array>

class QCryptographicHash;
class QFont;
class QFontMetrics;
class QIODevice;

namespace vexa::pc {

// Static helpers shared by the whole application. None keeps state or takes a lock; every
// function may run on any thread. Functions that read a device seek and read it, so two
// callers must not use the same device at once.
class Util
{
public:
    Util() = delete;

    // ---- Checksums and digests

    // CRC-32/ISO-HDLC table (reflected polynomial 0xEDB88320).
    static const std::array<quint32, 256> crc32_tab;
    // The 16-bit CRC table of CRC-16/USB in split form: crc16_high_tab holds the LOW byte of
    // every entry and crc16_low_tab the HIGH byte; the update step uses them exactly so.
    static const std::array<quint8, 256> crc16_high_tab;
    static const std::array<quint8, 256> crc16_low_tab;
    // The 8-bit CRC table of polynomial 0x07 as the camera firmware stores it (entry 71 is 0x0D,
    // not the generated 0xD2). Frame headers are checked with this very table.
    static const std::array<quint8, 256> crc8_table;

    // CRC-32 of data that arrives in pieces: crc32Final(crc32Update(..., crc32Init())) over the
    // pieces in order equals crc32ForBuf over the joined bytes.
    static quint32 crc32Init();
    static quint32 crc32Update(const void* buf, quint32 len, quint32 crc);
    static quint32 crc32Final(quint32 crc);

    // CRC-32/ISO-HDLC of `len` bytes; 0 for none.
    static quint32 crc32ForBuf(const void* buf, quint32 len);

    // CRC-32/ISO-HDLC of `len` bytes of `dev` from `offset`; `len` 0 stands for everything from
    // `offset` to the device's end. A closed device is opened read-only and closed again; an
    // open one stays open, positioned after the range. A range the device cannot deliver in
    // full (unopenable device, offset or end past the device's end, short read) gives 0 with
    // `*ok` false and is logged.
    static quint32 crc32ForFile(QIODevice* dev, quint32 offset, quint32 len, bool* ok = nullptr);

    // CRC-16/USB of `len` bytes; 0 for none.
    static quint16 crc16ForBuf(const uchar* buf, quint32 len);

    // The 8-bit table CRC of `len` bytes with crc8_table (start 0, no reflection, no final
    // XOR); 0 for none.
    static quint8 crc8ForBuf(const uchar* buf, quint32 len);

    // Raw 16-byte MD5 of `dev` from `offset` to its end. Device handling as crc32ForFile; an
    // unreadable range gives an empty array.
    static QByteArray md5ForFile(QIODevice* dev, quint32 offset);

    // Raw 16-byte MD5 of `len` bytes from `offset` (no data for `len` 0 or less); an unreadable
    // range gives an empty array.
    static QByteArray md5ForFile(QIODevice* dev, quint32 offset, qint32 len);

    // Adds `len` bytes from `offset` to the caller's running MD5 `hash` (nothing for `len` 0 or
    // less); the caller creates and finishes the hash. Only bytes really read are added; false
    // when the device could not deliver all of them.
    static bool md5ForFile(QIODevice* dev, quint32 offset, qint32 len, QCryptographicHash& hash);

    // ---- Versions

    // Packs a dotted text a.b.c.d as a * 2^24 + b * 2^16 + c * 2^8 + d: each part in order
    // shifts the result one byte up (unsigned 32-bit, so earlier parts of a longer text fall
    // out and a part above 255 carries); a part that is not a number counts 0. Packed versions
    // compare as plain unsigned numbers. Dotted IPv4 addresses pack the same way.
    static quint32 verStrToUint(const QString& ver);

    // The four bytes of `ver`, highest first, as decimal numbers joined by ".".
    static QString verUintToStr(quint32 ver);

    // ---- Local addresses

    // The computer's IPv4 addresses as text, in the order the system lists them (loopback
    // included); empty when there is none.
    static QList<QString> getLocalIpList();

    // The same addresses cut before their last "." (192.168.89.20 gives 192.168.89), duplicates
    // kept.
    static QList<QString> getLocalIpSegs();

    // ---- Waiting, text, devices, images

    // Returns after `ms` milliseconds on a monotonic clock, handling the calling thread's events
    // meanwhile, so slots of objects on this thread may run inside the wait. Sleeps in a local
    // event loop; `maxTimeMs` bounds each slice of event handling when that loop cannot run
    // (the thread's loops are being told to quit).
    static void delayMs(int ms, int maxTimeMs);

    // The number of visual lines `text` needs when word-wrapped to `width` with `fm`: lines
    // break at "\n", wrap at blanks and "-", and CJK characters may break anywhere. At least 1.
    static int calculateTextHeight(const QString& text, const QFontMetrics& fm, int width);

    // The height of a line of `text` as drawn with `font`, at least the font's own height.
    // Fonts that stand in for characters the font lacks (CJK text in a Latin font) may need
    // taller lines than the font's metrics tell.
    static int drawnLineHeight(const QString& text, const QFont& font);

    // One entry per attached HID device: (productId << 16) | vendorId.
    static QVector<quint32> findHidDevice();

    // Scales `src` to exactly `width` x `height` (aspect ratio ignored, smooth) and saves it to
    // `dst` in the format of its suffix at quality 100. False, logged, when the source is missing
    // or no image, the target folder is missing or the image cannot be saved; an existing `dst`
    // is replaced only by a completely written image.
    static bool resizeImage(const QString& src, const QString& dst, int width, int height);
};

}  // namespace vexa::pc
