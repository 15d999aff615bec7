#include "sim/upgrade/SimLzma.h"

#include "sim/SimBytes.h"

#include <lzma.h>

#include <QDebug>

namespace vexa::pc::sim {

namespace {

constexpr int kUploadHead = 9;
constexpr uint64_t kMemoryLimit = 256u << 20;

// Runs one liblzma decoder over `input` to its end; nullopt when the data is damaged, the
// stream ends early or leaves bytes over, or the output would pass `maxSize`.
std::optional<QByteArray> runDecoder(lzma_stream& stream, const uint8_t* input, size_t length,
                                     int maxSize)
{
    QByteArray output;
    uint8_t chunk[65536];
    stream.next_in = input;
    stream.avail_in = length;
    lzma_ret ret = LZMA_OK;
    while (ret == LZMA_OK) {
        stream.next_out = chunk;
        stream.avail_out = sizeof chunk;
        ret = lzma_code(&stream, LZMA_FINISH);
        const int produced = static_cast<int>(sizeof chunk - stream.avail_out);
        if (output.size() + produced > maxSize) {
            ret = LZMA_DATA_ERROR;
            break;
        }
        output.append(reinterpret_cast<const char*>(chunk), produced);
    }
    const bool whole = ret == LZMA_STREAM_END && stream.avail_in == 0;
    lzma_end(&stream);
    if (!whole) {
        qWarning() << "Simulated camera: LZMA data refused, code" << ret;
        return std::nullopt;
    }
    return output;
}

}  // namespace

bool SimLzma::isUploadFile(const QByteArray& file)
{
    return file.size() >= kUploadHead && file.startsWith("lzma");
}

std::optional<QByteArray> SimLzma::decodeUploadFile(const QByteArray& file, int maxSize)
{
    if (!isUploadFile(file))
        return std::nullopt;
    const uint8_t* bytes = simBytes(file);
    const uint32_t size = simGetLe32(bytes + 5);
    if (size > static_cast<uint32_t>(maxSize))
        return std::nullopt;
    lzma_filter filters[2] = {{LZMA_FILTER_LZMA2, nullptr}, {LZMA_VLI_UNKNOWN, nullptr}};
    // The property byte codes the dictionary size; liblzma reads it back into the options.
    if (lzma_properties_decode(&filters[0], nullptr, bytes + 4, 1) != LZMA_OK)
        return std::nullopt;
    lzma_stream stream = LZMA_STREAM_INIT;
    const lzma_ret ready = lzma_raw_decoder(&stream, filters);
    free(filters[0].options);
    if (ready != LZMA_OK)
        return std::nullopt;
    auto data = runDecoder(stream, bytes + kUploadHead,
                           static_cast<size_t>(file.size() - kUploadHead), maxSize);
    if (data && static_cast<uint32_t>(data->size()) != size)
        return std::nullopt;
    return data;
}

std::optional<QByteArray> SimLzma::decodeAloneFile(const QByteArray& file, int maxSize)
{
    lzma_stream stream = LZMA_STREAM_INIT;
    if (lzma_alone_decoder(&stream, kMemoryLimit) != LZMA_OK)
        return std::nullopt;
    return runDecoder(stream, simBytes(file), static_cast<size_t>(file.size()), maxSize);
}

}  // namespace vexa::pc::sim
