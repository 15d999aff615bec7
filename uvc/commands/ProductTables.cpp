#include "uvc/commands/ProductTables.h"

namespace vexa::pc {

const char* const kProductType[8] = {
    "Kalven_torv_3P", "Kalven_torv_2P", "Kalven_vuro_2P", "Kalven_qx_1P",
    "Kalven_sela",    "Kalven_vurolex", nullptr,          nullptr,
};

const char* const kFirmwareType[4] = {"XB_E", "XB_W", nullptr, nullptr};

const char* const kPlatformType[8] = {
    "Hi3559A", "Hi3519A", "Hi3516DV300", "Hi3516CV500", "SSC336Q", "SSC339G", "SSC359G", nullptr,
};

const char* const kDeviceType[4] = {"release", "test", "debug", nullptr};

namespace {

constexpr const char* kVuro = "Kalven_vuro_2P";
constexpr const char* kSela = "Kalven_sela";
constexpr const char* kQx = "Kalven_qx_1P";

struct ProductRow
{
    const char* product;
    const char* platform;
    int type;
    const char* displayName;  // null: the description carries no "product"
};

constexpr ProductRow kProducts[] = {
    {kVuro, "Hi3516DV300", ProductTables::ProductVuro, "KALVEN Vuro"},
    {kVuro, "Hi3516CV500", ProductTables::ProductVuro, "KALVEN Vuro"},
    {kVuro, "SSC336Q", ProductTables::ProductVuro, "KALVEN Vuro"},
    {kVuro, "SSC339G", ProductTables::ProductVuro4K, "KALVEN Vuro4K"},
    {kSela, "SSC336Q", ProductTables::ProductSela, "KALVEN Sela"},
    {kSela, "SSC339G", ProductTables::ProductSela4K, "KALVEN Sela4K"},
    {kQx, "SSC336Q", ProductTables::ProductQx, nullptr},
};

// Camera models that are named even on a platform the table does not know.
constexpr const char* kNamedFamilies[] = {kVuro, kSela};
constexpr const char* kUnknownModelName = "KALVEN Unknown";

const ProductRow* find(const QString& product, const QString& platform)
{
    for (const ProductRow& row : kProducts) {
        if (product == QLatin1String(row.product) && platform == QLatin1String(row.platform))
            return &row;
    }
    return nullptr;
}

}  // namespace

int ProductTables::productType(const QString& product, const QString& platform)
{
    const ProductRow* row = find(product, platform);
    return row ? row->type : ProductUnknown;
}

bool ProductTables::is4K(const QString& product, const QString& platform)
{
    const int type = productType(product, platform);
    return type == ProductVuro4K || type == ProductSela4K;
}

QString ProductTables::displayName(const QString& product, const QString& platform)
{
    if (const ProductRow* row = find(product, platform))
        return row->displayName ? QString::fromLatin1(row->displayName) : QString();
    for (const char* family : kNamedFamilies) {
        if (product == QLatin1String(family))
            return QString::fromLatin1(kUnknownModelName);
    }
    return {};
}

}  // namespace vexa::pc
