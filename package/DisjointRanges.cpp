#include "package/DisjointRanges.h"

#include <iterator>

namespace vexa::pc {

bool DisjointRanges::add(qint64 offset, qint64 length)
{
    if (length <= 0)
        return true;
    const qint64 end = offset + length;
    const auto after = m_ends.lower_bound(offset);
    if (after != m_ends.end() && after->first < end)
        return false;
    if (after != m_ends.begin() && std::prev(after)->second > offset)
        return false;
    m_ends.emplace_hint(after, offset, end);
    return true;
}

}  // namespace vexa::pc
