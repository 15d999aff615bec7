#pragma once

#include "package/HeaderRecord.h"

namespace vexa::pc {

// The 256-byte header of one camera module.
struct UgCamMdlInfoHeader : HeaderRecord<UgCamMdlInfoHeader>
{
    quint32 camMdlId;  // 0 main, 7 or 10 the updater file system, others opaque
    quint32 size;      // module data length
    quint32 offset;    // module data position from the camera package's start
    uchar reserved12[56];
    uchar dataMd5[16];  // MD5 of the module data
    uchar reserved84[168];
    quint32 headerCrc;

    template <class Io, class Self>
    static void fields(Io& io, Self& r)
    {
        io.u32(r.camMdlId);
        io.u32(r.size);
        io.u32(r.offset);
        io.bytes(r.reserved12);
        io.bytes(r.dataMd5);
        io.bytes(r.reserved84);
        io.u32(r.headerCrc);
    }
};

}  // namespace vexa::pc
