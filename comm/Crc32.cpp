#include "comm/Crc32.h"

#include "comm/CrcTables.h"

#include <QtEndian>

#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#define KALVEN_CRC32_CLMUL 1
#endif

namespace vexa::pc {

namespace {

using crctables::kCrc32Slices;

quint32 updateBytewise(quint32 reg, const uchar* data, std::size_t length)
{
    for (std::size_t i = 0; i < length; ++i)
        reg = (reg >> 8) ^ kCrc32Slices[0][(reg ^ data[i]) & 0xFFu];
    return reg;
}

quint32 updateSliced(quint32 reg, const uchar* data, std::size_t length)
{
    const auto& t = kCrc32Slices;
    while (length >= 8) {
        const quint32 lo = reg ^ qFromLittleEndian<quint32>(data);
        const quint32 hi = qFromLittleEndian<quint32>(data + 4);
        reg = t[7][lo & 0xFFu] ^ t[6][(lo >> 8) & 0xFFu] ^ t[5][(lo >> 16) & 0xFFu] ^ t[4][lo >> 24]
              ^ t[3][hi & 0xFFu] ^ t[2][(hi >> 8) & 0xFFu] ^ t[1][(hi >> 16) & 0xFFu]
              ^ t[0][hi >> 24];
        data += 8;
        length -= 8;
    }
    return updateBytewise(reg, data, length);
}

#ifdef KALVEN_CRC32_CLMUL

// Folding constants: bit-reversed x^k mod P for the distances folded over. A 16-byte block read
// little-endian holds the message's high-degree half in its low 64 bits; multiplying that half
// by x^(d+31) mod P and the other half by x^(d-33) mod P carries the block d bits forward
// (d = 128 for neighbouring blocks, 512 across the four accumulators).
constexpr long long kFold128High = 0xAE689191;  // x^159 mod P
constexpr long long kFold128Low = 0xCCAA009E;   // x^95 mod P
constexpr long long kFold512High = 0x8F352D95;  // x^543 mod P
constexpr long long kFold512Low = 0x1D9513D7;   // x^479 mod P

__attribute__((target("pclmul,sse2"))) inline __m128i fold(__m128i x, __m128i k, __m128i next)
{
    const __m128i high = _mm_clmulepi64_si128(x, k, 0x00);
    const __m128i low = _mm_clmulepi64_si128(x, k, 0x11);
    return _mm_xor_si128(_mm_xor_si128(high, low), next);
}

__attribute__((target("pclmul,sse2"))) inline __m128i load(const uchar* p)
{
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
}

// Folds the whole 16-byte blocks of `length` (at least 64) bytes into one block and runs that
// block through the table with a zero register, which leaves the register the bytes would
// have produced. Returns the number of bytes consumed.
__attribute__((target("pclmul,sse2"))) std::size_t updateFolded(quint32& reg, const uchar* data,
                                                                std::size_t length)
{
    const __m128i k512 = _mm_set_epi64x(kFold512Low, kFold512High);
    const __m128i k128 = _mm_set_epi64x(kFold128Low, kFold128High);
    __m128i x0 = _mm_xor_si128(load(data), _mm_cvtsi32_si128(static_cast<int>(reg)));
    __m128i x1 = load(data + 16);
    __m128i x2 = load(data + 32);
    __m128i x3 = load(data + 48);
    std::size_t done = 64;
    for (; length - done >= 64; done += 64) {
        x0 = fold(x0, k512, load(data + done));
        x1 = fold(x1, k512, load(data + done + 16));
        x2 = fold(x2, k512, load(data + done + 32));
        x3 = fold(x3, k512, load(data + done + 48));
    }
    __m128i x = fold(fold(fold(x0, k128, x1), k128, x2), k128, x3);
    for (; length - done >= 16; done += 16)
        x = fold(x, k128, load(data + done));
    alignas(16) uchar block[16];
    _mm_store_si128(reinterpret_cast<__m128i*>(block), x);
    reg = updateSliced(0, block, sizeof block);
    return done;
}

bool hasClmul()
{
    static const bool available = __builtin_cpu_supports("pclmul")
                                  && __builtin_cpu_supports("sse2");
    return available;
}

#endif

}  // namespace

quint32 Crc32::update(quint32 reg, const uchar* data, std::size_t length)
{
#ifdef KALVEN_CRC32_CLMUL
    if (length >= 64 && hasClmul()) {
        const std::size_t done = updateFolded(reg, data, length);
        data += done;
        length -= done;
    }
#endif
    return updateSliced(reg, data, length);
}

quint32 Crc32::updatePortable(quint32 reg, const uchar* data, std::size_t length)
{
    return updateSliced(reg, data, length);
}

}  // namespace vexa::pc
