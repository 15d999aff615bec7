#include "package/GramFilter.h"

#include <algorithm>

namespace vexa::pc {

namespace {

// About eight bits per group of eight bytes: a few per cent of "maybe" for absent groups.
constexpr int64_t kBytesPerWord = 8;
constexpr int kMinWordBits = 6;

} // namespace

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
    for (int64_t i = 0; i + kGram <= size; ++i) {
        const uint64_t hash = hashOf(data + i);
        m_words[hash >> m_shift] |= bitsOf(hash);
    }
    return true;
}

} // namespace vexa::pc
