#pragma once

#include <QByteArray>
#include <QIODevice>

#include <lzma.h>

#include <functional>

namespace vexa::pc::LZMA {

// One raw liblzma coder and the loop that runs it from one device to another in 64 KiB
// pieces. Private to the LZMA unit.
class LzmaStream
{
public:
    // Called after each piece read, with the number of input bytes consumed so far.
    using Progress = std::function<void(qint64 consumed)>;

    LzmaStream();
    ~LzmaStream();
    LzmaStream(const LzmaStream&) = delete;
    LzmaStream& operator=(const LzmaStream&) = delete;

    int initLzma2Encoder(int level, uchar* prop);
    int initLzmaEncoder(int level, QByteArray* props);
    int initLzma2Decoder(uchar prop);
    int initLzmaDecoder(const QByteArray& props, quint64 size);

    // Encoders code the whole input; decoders stop after size bytes (kUnknownSize: at the
    // end mark).
    int run(QIODevice* in, QIODevice* out, quint64 size = ~quint64(0),
            const Progress& progress = {});

    // Bytes of a device into a buffer: the count read, or kErrorRead through *error.
    static qint64 streamRead(QIODevice* device, char* data, qint64 length, int* error);
    // Bytes of a buffer into a device: the count written (0 when the device fails).
    static qint64 streamWrite(QIODevice* device, const char* data, qint64 length);

private:
    int presetOptions(int level, lzma_options_lzma* options) const;
    int start(lzma_ret result, bool encoder);
    int finishDecoding(lzma_ret result, quint64 produced, quint64 size) const;

    lzma_stream m_stream = LZMA_STREAM_INIT;
    lzma_options_lzma m_options{};
    bool m_encoder = false;
};

// The allocator handed to liblzma wherever it takes one.
extern const lzma_allocator lzmaAllocator;
void* lzmaAlloc(void* opaque, size_t count, size_t size);
void lzmaFree(void* opaque, void* address);

// liblzma's result as one of the unit's result codes.
int resultCode(lzma_ret result);

}  // namespace vexa::pc::LZMA
