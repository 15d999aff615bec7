#include "comm/SettingBinding.h"

#include "comm/GlobalParams.h"

#include <QSettings>

namespace vexa::pc {

namespace {

constexpr int kLoadSave = SettingBinding::Load | SettingBinding::Save;

// The host is not fixed by the cloud service; port and path are.
const char* const kDefaultQueryUrl = "http://firmware.kalven.example:10010/firmware/dev_query/";

// The maker's web pages; read only, so that a settings file names them only when edited.
const char* const kUpgradeManualZh = "https://www.kalven.com/zh/support/vistrel-upgrade-manual";
const char* const kUpgradeManualEn = "https://www.kalven.com/en/support/vistrel-upgrade-manual";
const char* const kRemoteCtrlShopZh = "https://shop.kalven.example.cn/vuro-remote-controller";
const char* const kRemoteCtrlShop = "https://store.kalven.example/vuro-remote-controller";

}  // namespace

QList<SettingBinding> settingBindings(GlobalParams& p)
{
    const QString cloud = QStringLiteral("cloud_server");
    const QString local = QStringLiteral("local_server");
    const QString product = QStringLiteral("product_info");
    const QString gimbal = QStringLiteral("gimbal_ctrl");
    const QString language = QStringLiteral("language");
    const QString pc = QStringLiteral("software_pc");
    const QString others = QStringLiteral("others");
    const auto text = [](const char* value) { return QVariant(QString::fromLatin1(value)); };
    return {
        {cloud, QStringLiteral("fw_query_url"), &p.fw_query_url, text(kDefaultQueryUrl), kLoadSave},
        {local, QStringLiteral("host_ip"), &p.host_ip, text("192.168.88.20"), kLoadSave},
        {local, QStringLiteral("host_ip_prefix"), &p.host_ip_prefix, text("192.168."), kLoadSave},
        {local, QStringLiteral("host_ip_seg_end"), &p.host_ip_seg_end, 128, kLoadSave},
        {local, QStringLiteral("host_ip_seg_start"), &p.host_ip_seg_start, 89, kLoadSave},
        {local, QStringLiteral("host_port"), &p.host_port, 10086, kLoadSave},
        {product, QStringLiteral("device_port"), &p.device_port, 10086, kLoadSave},
        {product, QStringLiteral("branch"), &p.branch, text("XB_E"), kLoadSave},
        {product, QStringLiteral("platform"), &p.platform, text("Hi3516DV300"), kLoadSave},
        {product, QStringLiteral("product"), &p.product, text("Kalven_vuro_2P"), kLoadSave},
        {product, QStringLiteral("seqid"), &p.seqid, text(""), kLoadSave},
        {product, QStringLiteral("status"), &p.status, text("debug"), kLoadSave},
        {product, QStringLiteral("version"), &p.version, text("0.0.0.0"), kLoadSave},
        {gimbal, QStringLiteral("preset_speed_ref"), &p.preset_speed_ref, 20.0, kLoadSave},
        {gimbal, QStringLiteral("ctrl_speed_ref"), &p.ctrl_speed_ref, 30.0, kLoadSave},
        {language, QStringLiteral("language_type"), &p.language_type, -1, kLoadSave},
        {pc, QStringLiteral("pc_branch"), &p.pc_branch, text("XB_E"), kLoadSave},
        {pc, QStringLiteral("pc_platform"), &p.pc_platform, text("Linux_x64"), kLoadSave},
        // Never read: it is always the machine's id, filled in by the loader.
        {pc, QStringLiteral("pc_seqid"), &p.pc_seqid, QVariant(), SettingBinding::Save},
        {pc, QStringLiteral("pc_status"), &p.pc_status, text("release"), kLoadSave},
        {pc, QStringLiteral("pc_macos_monterey"), &p.pc_macos_monterey, false, kLoadSave},
        {pc, QStringLiteral("auto_framing_tips"), &p.auto_framing_tips, false, kLoadSave},
        {pc, QStringLiteral("remote_ctrl_tips"), &p.remote_ctrl_tips, false, kLoadSave},
        {pc, QStringLiteral("pc_virtual_bg"), &p.pc_virtual_bg, true, kLoadSave},
        {others, QStringLiteral("ug_info_type"), &p.ug_info_type, 0, SettingBinding::Load},
        {others, QStringLiteral("font"), &p.font, text("SourceHanSansCN-Bold.otf"),
         SettingBinding::Load},
        {others, QStringLiteral("shortcut_range"), &p.shortcut_range, 0, kLoadSave},
        {others, QStringLiteral("shortcut_ext"), &p.shortcut_ext, false,
         kLoadSave | SettingBinding::SaveAsInt},
        {others, QStringLiteral("fallback_enable"), &p.fallback_enable, true, kLoadSave},
        {others, QStringLiteral("upgrade_method"), &p.upgrade_method, 0, SettingBinding::Load},
        {others, QStringLiteral("upgrade_manual_url_zh"), &p.upgrade_manual_url_zh,
         text(kUpgradeManualZh), SettingBinding::Load},
        {others, QStringLiteral("upgrade_manual_url_en"), &p.upgrade_manual_url_en,
         text(kUpgradeManualEn), SettingBinding::Load},
        {others, QStringLiteral("remote_ctrl_shop_url_zh"), &p.remote_ctrl_shop_url_zh,
         text(kRemoteCtrlShopZh), SettingBinding::Load},
        {others, QStringLiteral("remote_ctrl_shop_url"), &p.remote_ctrl_shop_url,
         text(kRemoteCtrlShop), SettingBinding::Load},
    };
}

void SettingBinding::load(const QSettings& settings) const
{
    if (!(flags & Load))
        return;
    const QVariant value = settings.value(path(), defaultValue);
    std::visit(
        [&value](auto* target) {
            using T = std::remove_pointer_t<decltype(target)>;
            if constexpr (std::is_same_v<T, QString>)
                *target = value.toString();
            else if constexpr (std::is_same_v<T, int>)
                *target = value.toInt();
            else if constexpr (std::is_same_v<T, quint16>)
                *target = static_cast<quint16>(value.toInt());  // 70000 keeps its low 16 bits
            else if constexpr (std::is_same_v<T, double>)
                *target = value.toDouble();
            else
                *target = value.toBool();
        },
        member);
}

QVariant SettingBinding::savedValue() const
{
    return std::visit(
        [this](auto* source) -> QVariant {
            using T = std::remove_pointer_t<decltype(source)>;
            if constexpr (std::is_same_v<T, quint16>)
                return static_cast<int>(*source);
            else if constexpr (std::is_same_v<T, bool>)
                return (flags & SaveAsInt) ? QVariant(*source ? 1 : 0) : QVariant(*source);
            else
                return QVariant(*source);
        },
        member);
}

}  // namespace vexa::pc
