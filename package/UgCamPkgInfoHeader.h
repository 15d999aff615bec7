#pragma once

#include "package/HeaderRecord.h"

namespace vexa::pc {

// The 256-byte header of the camera package inside module 1 of an upgrade package. Offsets
// are relative to the camera package's start.
struct UgCamPkgInfoHeader : HeaderRecord<UgCamPkgInfoHeader>
{
    static constexpr quint32 kMagic = 0x43414D41;  // the bytes "AMAC"

    quint32 magic;
    quint32 dataOffset;  // 256 + 256 x moduleCount: start of the camera module data
    quint32 endOffset;   // end of the module data, the size of the camera package
    quint32 moduleCount;
    uchar reserved16[4];
    uchar md5[16];  // of the bytes from dataOffset to endOffset
    uchar reserved36[216];
    quint32 headerCrc;

    template <class Io, class Self>
    static void fields(Io& io, Self& r)
    {
        io.u32(r.magic);
        io.u32(r.dataOffset);
        io.u32(r.endOffset);
        io.u32(r.moduleCount);
        io.bytes(r.reserved16);
        io.bytes(r.md5);
        io.bytes(r.reserved36);
        io.u32(r.headerCrc);
    }
};

}  // namespace vexa::pc
