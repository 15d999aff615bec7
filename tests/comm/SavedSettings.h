#pragma once

#include <QMap>
#include <QString>

namespace vexa::pc::test {

// Every key that a save writes into a settings file that had none of them, as "group/key" ->
// the text read back, taken from the settings schema; the machine id and the interface
// language depend on the run. Keys that are never written (ug_info_type, font,
// upgrade_method) are absent.
inline QMap<QString, QString> savedDefaultSettings(const QString& pcSeqid, int languageType)
{
    return {
        {"cloud_server/fw_query_url", "http://firmware.kalven.example:10010/firmware/dev_query/"},
        {"local_server/host_ip", "192.168.88.20"},
        {"local_server/host_ip_prefix", "192.168."},
        {"local_server/host_ip_seg_end", "128"},
        {"local_server/host_ip_seg_start", "89"},
        {"local_server/host_port", "10086"},
        {"product_info/device_port", "10086"},
        {"product_info/branch", "XB_E"},
        {"product_info/platform", "Hi3516DV300"},
        {"product_info/product", "Kalven_vuro_2P"},
        {"product_info/seqid", ""},
        {"product_info/status", "debug"},
        {"product_info/version", "0.0.0.0"},
        {"gimbal_ctrl/preset_speed_ref", "20"},
        {"gimbal_ctrl/ctrl_speed_ref", "30"},
        {"dev_info/size", "0"},
        {"language/language_type", QString::number(languageType)},
        {"software_pc/pc_branch", "XB_E"},
        {"software_pc/pc_platform", "Linux_x64"},
        {"software_pc/pc_seqid", pcSeqid},
        {"software_pc/pc_status", "release"},
        {"software_pc/pc_macos_monterey", "false"},
        {"software_pc/auto_framing_tips", "false"},
        {"software_pc/remote_ctrl_tips", "false"},
        {"software_pc/pc_virtual_bg", "true"},
        {"others/shortcut_range", "0"},
        {"others/shortcut_ext", "0"},
        {"others/fallback_enable", "true"},
    };
}

}  // namespace vexa::pc::test
