#pragma once

#include <QString>

#include <cstdint>

namespace vexa::pc {

// State records the camera's upgrade program answers with, 60 bytes each as they travel on the
// extension unit. The selector primitives turn the multi-byte fields (little-endian on the
// wire) into host order after reading, so callers read the fields directly.
#pragma pack(push, 1)

// Upload state, read from upgrade-program selector 1.
struct UpgradeFileUpState
{
    enum State : uint8_t { Receiving = 1, Complete = 2 };

    uint8_t state = 0;
    uint32_t done_seq = 0;  // last packet the camera has stored
    uint32_t file_len = 0;  // the size announced in the start record
    uint8_t reserved[51] = {};
};

// Download state, read from upgrade-program selector 4.
struct UpgradeFileDownloadState
{
    enum State : uint8_t { Ready = 1, Done = 2, Preparing = 7 };
    static constexpr int kFileNameSize = 43;

    uint8_t state = 0;
    uint8_t reserved[4] = {};
    uint32_t file_len = 0;
    uint32_t offset = 0;
    uint32_t pack_len = 0;
    char file_name[kFileNameSize] = {};  // NUL-terminated when it is shorter than the field

    // The file name, never read past the record even when the camera sent no NUL.
    QString fileName() const;
};

#pragma pack(pop)

static_assert(sizeof(UpgradeFileUpState) == 60, "upload state is one 60-byte transfer");
static_assert(sizeof(UpgradeFileDownloadState) == 60, "download state is one 60-byte transfer");

}  // namespace vexa::pc
