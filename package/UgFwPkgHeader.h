#pragma once

#include "package/HeaderRecord.h"

namespace vexa::pc {

// The 256-byte header at the start of an upgrade package.
struct UgFwPkgHeader : HeaderRecord<UgFwPkgHeader>
{
    static constexpr quint32 kMagic = 0xAB20EC98;

    quint32 magic;
    quint32 dataOffset;  // 256 + 256 x moduleCount: module data and the MD5 range start here
    quint32 totalSize;   // size of the whole package
    quint32 moduleCount;
    char product[16];
    char branch[16];
    quint32 version;  // a.b.c.d, a in the highest byte
    uchar reserved52[4];
    uchar md5[16];  // of the bytes from dataOffset to the end
    char platform[16];
    char buildType[16];  // "release", "test" or "debug"
    qint8 socVersion;    // 0 fits every camera, else the camera's SoC version
    uchar reserved105[147];
    quint32 headerCrc;

    template <class Io, class Self>
    static void fields(Io& io, Self& r)
    {
        io.u32(r.magic);
        io.u32(r.dataOffset);
        io.u32(r.totalSize);
        io.u32(r.moduleCount);
        io.bytes(r.product);
        io.bytes(r.branch);
        io.u32(r.version);
        io.bytes(r.reserved52);
        io.bytes(r.md5);
        io.bytes(r.platform);
        io.bytes(r.buildType);
        io.i8(r.socVersion);
        io.bytes(r.reserved105);
        io.u32(r.headerCrc);
    }
};

}  // namespace vexa::pc
