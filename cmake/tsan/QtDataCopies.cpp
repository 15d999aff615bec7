// Bytes of ours that Qt copies, for ThreadSanitizer. What Qt's own code does with memory is not
// seen (the library is not instrumented), and its calls into the C library's copy functions are
// ignored with its allocations (tools/tsan.supp): Qt reading a buffer of ours as it copies it, or
// filling one, would race unreported with a thread of ours that writes or reads the same bytes.
// The calls our code makes that hand Qt raw bytes to copy, or a buffer to fill, are wrapped here:
// each tells TSan that the caller reads (or writes) those bytes, then does the library's work.
// What Qt copies of data it holds itself (the bytes of a QByteArray or QString) stays unseen:
// TSan cannot tell apart from Qt's own memory. Built into every executable of a KALVEN_TSAN
// build, and nowhere else.
#include <QByteArray>
#include <QCryptographicHash>
#include <QDataStream>
#include <QIODevice>
#include <QString>

#include "TsanAnnotations.h"

#include <cstring>

namespace {

// `length` bytes at `data`, or up to its terminating zero when `length` is negative.
qint64 lengthOf(const char* data, qint64 length)
{
    return length < 0 && data ? qint64(std::strlen(data)) : length;
}

void reads(const void* data, qint64 length)
{
    if (data && length > 0)
        __tsan_read_range(const_cast<void*>(data), static_cast<unsigned long>(length));
}

void writes(void* data, qint64 length)
{
    if (data && length > 0)
        __tsan_write_range(data, static_cast<unsigned long>(length));
}

using ByteArrayConstructor = void (*)(QByteArray*, const char*, int);

void constructByteArray(ByteArrayConstructor real, QByteArray* array, const char* data, int size)
{
    reads(data, lengthOf(data, size));
    real(array, data, size);
}

}  // namespace

// QByteArray::QByteArray(const char*, int), both entry points: a C++ definition of a
// constructor would build the object itself, so these are plain functions under its symbols.
extern "C" void kalvenTsanByteArrayC1(QByteArray* array, const char* data,
                                      int size) __asm__("_ZN10QByteArrayC1EPKci");
extern "C" void kalvenTsanByteArrayC2(QByteArray* array, const char* data,
                                      int size) __asm__("_ZN10QByteArrayC2EPKci");

void kalvenTsanByteArrayC1(QByteArray* array, const char* data, int size)
{
    static const auto real = kalven_tsan::next<ByteArrayConstructor>("_ZN10QByteArrayC1EPKci");
    constructByteArray(real, array, data, size);
}

void kalvenTsanByteArrayC2(QByteArray* array, const char* data, int size)
{
    static const auto real = kalven_tsan::next<ByteArrayConstructor>("_ZN10QByteArrayC2EPKci");
    constructByteArray(real, array, data, size);
}

QByteArray& QByteArray::append(const char* data, int size)
{
    KALVEN_REAL(QByteArray & (*)(QByteArray*, const char*, int), "_ZN10QByteArray6appendEPKci");
    reads(data, lengthOf(data, size));
    return real(this, data, size);
}

QByteArray& QByteArray::append(const char* data)
{
    KALVEN_REAL(QByteArray & (*)(QByteArray*, const char*), "_ZN10QByteArray6appendEPKc");
    reads(data, lengthOf(data, -1));
    return real(this, data);
}

QByteArray& QByteArray::insert(int at, const char* data, int size)
{
    KALVEN_REAL(QByteArray & (*)(QByteArray*, int, const char*, int),
                "_ZN10QByteArray6insertEiPKci");
    reads(data, lengthOf(data, size));
    return real(this, at, data, size);
}

QString QString::fromUtf8_helper(const char* data, int size)
{
    KALVEN_REAL(QString(*)(const char*, int), "_ZN7QString15fromUtf8_helperEPKci");
    reads(data, lengthOf(data, size));
    return real(data, size);
}

QString::Data* QString::fromLatin1_helper(const char* data, int size)
{
    KALVEN_REAL(Data * (*)(const char*, int), "_ZN7QString17fromLatin1_helperEPKci");
    reads(data, lengthOf(data, size));
    return real(data, size);
}

QString QString::fromLocal8Bit_helper(const char* data, int size)
{
    KALVEN_REAL(QString(*)(const char*, int), "_ZN7QString20fromLocal8Bit_helperEPKci");
    reads(data, lengthOf(data, size));
    return real(data, size);
}

qint64 QIODevice::write(const char* data, qint64 size)
{
    KALVEN_REAL(qint64(*)(QIODevice*, const char*, qint64), "_ZN9QIODevice5writeEPKcx");
    reads(data, size);
    return real(this, data, size);
}

qint64 QIODevice::write(const char* data)
{
    KALVEN_REAL(qint64(*)(QIODevice*, const char*), "_ZN9QIODevice5writeEPKc");
    reads(data, lengthOf(data, -1));
    return real(this, data);
}

qint64 QIODevice::read(char* data, qint64 maxSize)
{
    KALVEN_REAL(qint64(*)(QIODevice*, char*, qint64), "_ZN9QIODevice4readEPcx");
    const qint64 got = real(this, data, maxSize);
    writes(data, got);
    return got;
}

qint64 QIODevice::peek(char* data, qint64 maxSize)
{
    KALVEN_REAL(qint64(*)(QIODevice*, char*, qint64), "_ZN9QIODevice4peekEPcx");
    const qint64 got = real(this, data, maxSize);
    writes(data, got);
    return got;
}

// The line and its terminating zero.
qint64 QIODevice::readLine(char* data, qint64 maxSize)
{
    KALVEN_REAL(qint64(*)(QIODevice*, char*, qint64), "_ZN9QIODevice8readLineEPcx");
    const qint64 got = real(this, data, maxSize);
    writes(data, got >= 0 ? got + 1 : 0);
    return got;
}

int QDataStream::writeRawData(const char* data, int size)
{
    KALVEN_REAL(int (*)(QDataStream*, const char*, int), "_ZN11QDataStream12writeRawDataEPKci");
    reads(data, size);
    return real(this, data, size);
}

int QDataStream::readRawData(char* data, int size)
{
    KALVEN_REAL(int (*)(QDataStream*, char*, int), "_ZN11QDataStream11readRawDataEPci");
    const int got = real(this, data, size);
    writes(data, got);
    return got;
}

void QCryptographicHash::addData(const char* data, int size)
{
    KALVEN_REAL(void (*)(QCryptographicHash*, const char*, int),
                "_ZN18QCryptographicHash7addDataEPKci");
    reads(data, size);
    real(this, data, size);
}
