#include "uvc/transfer/UpgradeRecords.h"

#include <cstring>

namespace vexa::pc {

QString UpgradeFileDownloadState::fileName() const
{
    const void* end = std::memchr(file_name, 0, kFileNameSize);
    const int length = end ? int(static_cast<const char*>(end) - file_name) : kFileNameSize;
    return QString::fromUtf8(file_name, length);
}

}  // namespace vexa::pc
