#include "package/HeaderRecord.h"

#include "comm/Util.h"

namespace vexa::pc {

quint32 headerRecordCrc(const HeaderBytes& bytes)
{
    return Util::crc32ForBuf(bytes.data(), kHeaderCrcOffset);
}

}  // namespace vexa::pc
