#pragma once

#include <QtGlobal>

#include <map>

namespace vexa::pc {

// The byte ranges that the modules of one package level hold, which must not share a byte:
// every module lies at its own offset. Adding costs a look at the two neighbours, so a
// package of n modules is checked in n log n, whatever their order in the headers.
class DisjointRanges
{
public:
    // Adds length bytes from offset; false, and nothing added, when they share a byte with a
    // range added before. An empty range holds no byte and shares none.
    bool add(qint64 offset, qint64 length);

private:
    std::map<qint64, qint64> m_ends;  // end of each range, by its start
};

}  // namespace vexa::pc
