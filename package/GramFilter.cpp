#include "package/GramFilter.h"

#include <algorithm>

namespace vexa::pc {

namespace {

// About eight bits per group of eight bytes: a few per cent of "maybe" for absent groups.
constexpr int64_t kBytesPerWord = 8;
constexpr int kMinWordBits = 6;
constexpr int kBatch = 16;

}  // namespace

GramFilter::GramFilter(Allocate allocate, Release release)
    : m_allocate(allocate)
    , m_release(release)
{
}

GramFilter::~GramFilter()
{
    if (m_words)
        m_release(m_words);
}

bool GramFilter::build(const uint8_t* data, int64_t size)
{
    int wordBits = kMinWordBits;
    while (wordBits < 40 && (int64_t(1) << wordBits) * kBytesPerWord < size)
        ++wordBits;
    const size_t words = size_t(1) << wordBits;
    m_words = static_cast<uint64_t*>(m_allocate(words * sizeof(uint64_t)));
    if (!m_words)
        return false;
    m_shift = 64 - wordBits;
    std::fill(m_words, m_words + words, 0);
    const int64_t count = size >= kGram ? size - kGram + 1 : 0;
    int64_t i = 0;
    for (; i + kBatch <= count; i += kBatch)
        enterBatch(data + i);
    for (; i < count; ++i)
        enter(hashOf(data + i));
    return true;
}

// The words of a batch are fetched before any is changed, so that their cache misses overlap.
void GramFilter::enterBatch(const uint8_t* bytes)
{
    uint64_t hashes[kBatch];
    for (int j = 0; j < kBatch; ++j) {
        hashes[j] = hashOf(bytes + j);
        __builtin_prefetch(m_words + (hashes[j] >> m_shift), 1);
    }
    for (int j = 0; j < kBatch; ++j)
        enter(hashes[j]);
}

}  // namespace vexa::pc
