#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace vexa::pc {

// Answers quickly, for eight bytes of the new data, that they occur nowhere in the old data.
// A "maybe" answer can be wrong (a few per cent of the time), a "no" never is: each group of
// eight old bytes sets two bits in one 64-bit word chosen by its hash, and eight new bytes
// whose word lacks either bit cannot occur in the old data.
//
// The diff scan asks it before each search of the suffix index: where the new data has no
// counterpart (inserted or rewritten code), one cached word replaces a binary search whose
// every step misses the cache.
class GramFilter
{
public:
    static constexpr int64_t kGram = 8;

    using Allocate = void* (*)(size_t);
    using Release = void (*)(void*);

    GramFilter(Allocate allocate, Release release);
    ~GramFilter();
    GramFilter(const GramFilter&) = delete;
    GramFilter& operator=(const GramFilter&) = delete;

    // Enters every group of eight bytes of the data; false when memory is short.
    bool build(const uint8_t* data, int64_t size);

    // False only when the kGram bytes at `bytes` occur nowhere in the data given to build().
    bool mayContain(const uint8_t* bytes) const
    {
        const uint64_t hash = hashOf(bytes);
        const uint64_t bits = bitsOf(hash);
        return (m_words[hash >> m_shift] & bits) == bits;
    }

    // Starts fetching what mayContain() reads for these bytes.
    void prefetch(const uint8_t* bytes) const
    {
        __builtin_prefetch(m_words + (hashOf(bytes) >> m_shift));
    }

private:
    void enterBatch(const uint8_t* bytes);
    void enter(uint64_t hash) { m_words[hash >> m_shift] |= bitsOf(hash); }
    static uint64_t hashOf(const uint8_t* bytes)
    {
        uint64_t x;
        std::memcpy(&x, bytes, sizeof x);
        x ^= x >> 33;
        x *= 0xFF51AFD7ED558CCDull;
        x ^= x >> 33;
        x *= 0xC4CEB9FE1A85EC53ull;
        return x ^ (x >> 33);
    }
    static uint64_t bitsOf(uint64_t hash)
    {
        return (uint64_t(1) << (hash & 63)) | (uint64_t(1) << ((hash >> 6) & 63));
    }

    Allocate m_allocate;
    Release m_release;
    uint64_t* m_words = nullptr;
    int m_shift = 64;  // the hash's top bits pick the word
};

}  // namespace vexa::pc
