#include "package/Lzma.h"

#include "package/LzmaStream.h"

#include <QBuffer>

namespace vexa::pc::LZMA {

namespace {

// Runs an initialised coder from in to out through buffer devices.
int runOnArrays(LzmaStream& stream, int initResult, const QByteArray& in, QByteArray* out,
                quint64 size)
{
    if (initResult != kOk)
        return initResult;
    QBuffer input;
    input.setData(in);
    QBuffer output(out);
    if (!input.open(QIODevice::ReadOnly) || !output.open(QIODevice::WriteOnly | QIODevice::Append))
        return kErrorParam;
    return stream.run(&input, &output, size);
}

}  // namespace

int encode2(const QByteArray& in, QByteArray* out, uchar* prop, int level)
{
    if (!out || !prop)
        return kErrorParam;
    LzmaStream stream;
    return runOnArrays(stream, stream.initLzma2Encoder(level, prop), in, out, kUnknownSize);
}

int encode(const QByteArray& in, QByteArray* out, QByteArray& props, int level)
{
    if (!out)
        return kErrorParam;
    LzmaStream stream;
    return runOnArrays(stream, stream.initLzmaEncoder(level, &props), in, out, kUnknownSize);
}

int decode(const QByteArray& in, QByteArray* out, quint64 size, QByteArray props)
{
    if (!out)
        return kErrorParam;
    LzmaStream stream;
    return runOnArrays(stream, stream.initLzmaDecoder(props, size), in, out, size);
}

int decode2(const QByteArray& in, QByteArray* out, quint64 size, uchar prop)
{
    if (!out)
        return kErrorParam;
    LzmaStream stream;
    return runOnArrays(stream, stream.initLzma2Decoder(prop), in, out, size);
}

}  // namespace vexa::pc::LZMA
