#pragma once

#include "package/DevPlatformType.h"

#include <QString>

namespace vexa::pc {

// Texts of the device-information reply, indexed by its first four bytes. Unused slots at the
// end are null.
extern const char* const kProductType[8];
extern const char* const kFirmwareType[4];
extern const char* const kPlatformType[8];
extern const char* const kDeviceType[4];

// Which product a camera is, from the "product" and "platform" texts of its device
// information (exact, case-sensitive comparisons).
class ProductTables
{
public:
    enum ProductType : int {
        ProductVuro = 0,
        ProductVuro4K = 1,
        ProductSela = 2,
        ProductSela4K = 3,
        ProductQx = 4,
        ProductUnknown = 5,
    };

    static int productType(const QString& product, const QString& platform);
    static bool is4K(const QString& product, const QString& platform);
    // Display name for the statistics server; a null string when the description carries none.
    static QString displayName(const QString& product, const QString& platform);

    // Number of slots in use at the front of a text table (the valid index range).
    template <size_t N>
    static int usedSlots(const char* const (&table)[N])
    {
        int n = 0;
        while (n < int(N) && table[n])
            ++n;
        return n;
    }
};

}  // namespace vexa::pc
