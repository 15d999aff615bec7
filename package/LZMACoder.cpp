#include "package/LZMACoder.h"

#include "package/LzmaStream.h"

#include <QMutexLocker>

namespace vexa::pc::LZMA {

LZMACoder::LZMACoder(QObject* parent)
    : QObject(parent)
{
}

void LZMACoder::setIO(QIODevice* in, QIODevice* out)
{
    m_in = in;
    m_out = out;
}

void LZMACoder::setUncompressedSize(quint64 size)
{
    m_size = size;
}

void LZMACoder::setLzmaProp(uchar prop)
{
    m_prop = prop;
}

int LZMACoder::percentOf(qint64 position) const
{
    const qint64 total = m_in->size();
    if (m_in->isSequential() || total <= 0)
        return -1;
    return int(qBound<qint64>(0, position * 100 / total, 100));
}

void LZMACoder::reportProgress(qint64 position, int* last)
{
    const int percent = percentOf(position);
    if (percent >= 0 && percent != *last) {
        *last = percent;
        emit progress(percent);
    }
}

void LZMACoder::encode2(int compression_level)
{
    QMutexLocker locker(&m_mutex);
    if (!m_in || !m_out) {
        emit error(kErrorParam);
        return;
    }
    LzmaStream stream;
    uchar prop = 0;
    int code = stream.initLzma2Encoder(compression_level, &prop);
    int last = -1;
    if (code == kOk) {
        const qint64 start = m_in->pos();
        code = stream.run(m_in, m_out, kUnknownSize,
                          [&](qint64 consumed) { reportProgress(start + consumed, &last); });
    }
    if (code != kOk) {
        emit error(code);
        return;
    }
    emit progress(100);
    emit done(prop);
}

void LZMACoder::decode2()
{
    QMutexLocker locker(&m_mutex);
    if (!m_in || !m_out || m_size == kUnknownSize) {
        emit error(kErrorParam);
        return;
    }
    LzmaStream stream;
    int code = stream.initLzma2Decoder(m_prop);
    int last = -1;
    if (code == kOk) {
        code = stream.run(m_in, m_out, m_size, [&](qint64) { reportProgress(m_in->pos(), &last); });
    }
    if (code != kOk) {
        emit error(code);
        return;
    }
    emit progress(100);
    emit done(0);
}

}  // namespace vexa::pc::LZMA
