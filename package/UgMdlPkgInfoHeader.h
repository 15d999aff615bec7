#pragma once

#include "package/HeaderRecord.h"

namespace vexa::pc {

// The 256-byte header of one module of an upgrade package.
struct UgMdlPkgInfoHeader : HeaderRecord<UgMdlPkgInfoHeader>
{
    quint32 devId;   // 1: camera package; other ids are opaque modules
    quint32 size;    // module data length
    quint32 offset;  // module data position from the start of the package
    uchar reserved12[56];
    quint32 dataCrc;    // CRC-32 of the module data
    uchar dataMd5[16];  // MD5 of the module data (written for a regenerated camera module)
    uchar reserved88[64];
    quint32 headOffset;  // only in a patch head: where this module's bytes are in it
    quint32 headLength;  // only in a patch head: how many of this module's bytes it holds
    uchar reserved160[92];
    quint32 headerCrc;

    template <class Io, class Self>
    static void fields(Io& io, Self& r)
    {
        io.u32(r.devId);
        io.u32(r.size);
        io.u32(r.offset);
        io.bytes(r.reserved12);
        io.u32(r.dataCrc);
        io.bytes(r.dataMd5);
        io.bytes(r.reserved88);
        io.u32(r.headOffset);
        io.u32(r.headLength);
        io.bytes(r.reserved160);
        io.u32(r.headerCrc);
    }
};

}  // namespace vexa::pc
