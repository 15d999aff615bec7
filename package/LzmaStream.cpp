#include "package/LzmaStream.h"

#include "package/Lzma.h"

#include <cstdlib>
#include <cstring>
#include <vector>

namespace vexa::pc::LZMA {

namespace {

constexpr qint64 kPieceSize = 65536;

}  // namespace

void* lzmaAlloc(void*, size_t count, size_t size)
{
    const size_t total = count * size;
    return total == 0 ? nullptr : std::malloc(total);
}

void lzmaFree(void*, void* address)
{
    std::free(address);
}

const lzma_allocator lzmaAllocator{&lzmaAlloc, &lzmaFree, nullptr};

int resultCode(lzma_ret result)
{
    switch (result) {
    case LZMA_OK:
    case LZMA_STREAM_END:
        return kOk;
    case LZMA_MEM_ERROR:
    case LZMA_MEMLIMIT_ERROR:
        return kErrorMem;
    case LZMA_OPTIONS_ERROR:
    case LZMA_FORMAT_ERROR:
    case LZMA_UNSUPPORTED_CHECK:
        return kErrorUnsupported;
    case LZMA_DATA_ERROR:
    case LZMA_BUF_ERROR:
        return kErrorData;
    case LZMA_PROG_ERROR:
        return kErrorParam;
    default:
        return kErrorFail;
    }
}

qint64 LzmaStream::streamRead(QIODevice* device, char* data, qint64 length, int* error)
{
    const qint64 count = device->read(data, length);
    *error = count < 0 ? kErrorRead : kOk;
    return count < 0 ? 0 : count;
}

qint64 LzmaStream::streamWrite(QIODevice* device, const char* data, qint64 length)
{
    const qint64 count = device->write(data, length);
    return count < 0 ? 0 : count;
}

LzmaStream::LzmaStream()
{
    m_stream.allocator = &lzmaAllocator;
}

LzmaStream::~LzmaStream()
{
    lzma_end(&m_stream);
}

int LzmaStream::presetOptions(int level, lzma_options_lzma* options) const
{
    if (level < 0 || level > 9 || lzma_lzma_preset(options, uint32_t(level)))
        return kErrorParam;
    options->dict_size = kDictionarySize;
    return kOk;
}

int LzmaStream::start(lzma_ret result, bool encoder)
{
    m_encoder = encoder;
    return resultCode(result);
}

int LzmaStream::initLzma2Encoder(int level, uchar* prop)
{
    if (const int code = presetOptions(level, &m_options))
        return code;
    const lzma_filter filters[] = {{LZMA_FILTER_LZMA2, &m_options}, {LZMA_VLI_UNKNOWN, nullptr}};
    uint8_t encoded = 0;
    if (lzma_properties_encode(&filters[0], &encoded) != LZMA_OK)
        return kErrorParam;
    *prop = encoded;
    return start(lzma_raw_encoder(&m_stream, filters), true);
}

int LzmaStream::initLzmaEncoder(int level, QByteArray* props)
{
    if (const int code = presetOptions(level, &m_options))
        return code;
    const lzma_filter filters[] = {{LZMA_FILTER_LZMA1, &m_options}, {LZMA_VLI_UNKNOWN, nullptr}};
    uint8_t encoded[5] = {};
    if (lzma_properties_encode(&filters[0], encoded) != LZMA_OK)
        return kErrorParam;
    *props = QByteArray(reinterpret_cast<const char*>(encoded), 5);
    return start(lzma_raw_encoder(&m_stream, filters), true);
}

int LzmaStream::initLzma2Decoder(uchar prop)
{
    lzma_filter filter{LZMA_FILTER_LZMA2, nullptr};
    if (prop != kLzma2Prop || lzma_properties_decode(&filter, &lzmaAllocator, &prop, 1) != LZMA_OK)
        return kErrorUnsupported;
    std::memcpy(&m_options, filter.options, sizeof m_options);
    lzmaFree(nullptr, filter.options);
    const lzma_filter filters[] = {{LZMA_FILTER_LZMA2, &m_options}, {LZMA_VLI_UNKNOWN, nullptr}};
    return start(lzma_raw_decoder(&m_stream, filters), false);
}

int LzmaStream::initLzmaDecoder(const QByteArray& props, quint64 size)
{
    lzma_filter filter{LZMA_FILTER_LZMA1, nullptr};
    if (props.size() < 5
        || lzma_properties_decode(&filter, &lzmaAllocator,
                                  reinterpret_cast<const uint8_t*>(props.constData()), 5)
               != LZMA_OK) {
        return kErrorUnsupported;
    }
    std::memcpy(&m_options, filter.options, sizeof m_options);
    lzmaFree(nullptr, filter.options);
    if (m_options.dict_size > kMaxLzmaDictionary)
        return kErrorUnsupported;
    // With a known size the stream may or may not carry the end mark after it.
    m_options.ext_flags = LZMA_LZMA1EXT_ALLOW_EOPM;
    m_options.ext_size_low = uint32_t(size);
    m_options.ext_size_high = uint32_t(size >> 32);
    const lzma_filter filters[] = {{LZMA_FILTER_LZMA1EXT, &m_options}, {LZMA_VLI_UNKNOWN, nullptr}};
    return start(lzma_raw_decoder(&m_stream, filters), false);
}

int LzmaStream::finishDecoding(lzma_ret result, quint64 produced, quint64 size) const
{
    if (result == LZMA_STREAM_END)
        return size == kUnknownSize || produced == size ? kOk : kErrorData;
    return resultCode(result);
}

int LzmaStream::run(QIODevice* in, QIODevice* out, quint64 size, const Progress& progress)
{
    std::vector<char> input(kPieceSize);
    std::vector<char> output(kPieceSize);
    qint64 consumed = 0;
    quint64 produced = 0;
    bool inputEnded = false;
    while (m_encoder || size == kUnknownSize || produced < size) {
        if (m_stream.avail_in == 0 && !inputEnded) {
            int error = kOk;
            const qint64 count = streamRead(in, input.data(), kPieceSize, &error);
            if (error != kOk)
                return error;
            inputEnded = count == 0;
            consumed += count;
            m_stream.next_in = reinterpret_cast<const uint8_t*>(input.data());
            m_stream.avail_in = size_t(count);
            if (progress)
                progress(consumed);
        }
        const quint64 room = m_encoder ? quint64(kPieceSize)
                                       : std::min<quint64>(kPieceSize, size - produced);
        m_stream.next_out = reinterpret_cast<uint8_t*>(output.data());
        m_stream.avail_out = size_t(room);
        const lzma_ret result = lzma_code(&m_stream, inputEnded ? LZMA_FINISH : LZMA_RUN);
        const qint64 have = qint64(room - m_stream.avail_out);
        if (have > 0 && streamWrite(out, output.data(), have) != have)
            return kErrorWrite;
        produced += quint64(have);
        if (result != LZMA_OK)
            return m_encoder ? resultCode(result) : finishDecoding(result, produced, size);
        // The whole input is in and the decoder gives nothing more: the stream ended early.
        if (!m_encoder && inputEnded && m_stream.avail_in == 0 && have == 0)
            return kErrorData;
    }
    return kOk;
}

}  // namespace vexa::pc::LZMA
