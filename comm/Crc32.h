#pragma once

#include <QtGlobal>

#include <cstddef>

namespace vexa::pc {

// Private to comm/: the CRC-32/ISO-HDLC register step behind Util's CRC-32 functions. The
// register is neither inverted on entry nor on exit, so pieces can be chained.
class Crc32
{
public:
    // The register after `length` bytes of `data`. Uses carry-less multiplication where the
    // processor has it and eight-way table look-ups elsewhere; both give the table's result.
    static quint32 update(quint32 reg, const uchar* data, std::size_t length);

    // The same by table look-ups alone: what processors without carry-less multiplication
    // run, reachable here so it is tested on every machine.
    static quint32 updatePortable(quint32 reg, const uchar* data, std::size_t length);
};

}  // namespace vexa::pc
