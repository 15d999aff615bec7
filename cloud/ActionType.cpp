#include "cloud/ActionType.h"

#include <array>

namespace vexa::pc {

namespace {

constexpr std::array<const char*, ActionButt + 1> kActionNames = {
    "to_sleep",
    "to_privacy",
    "to_wake",
    "tracking_tapped",
    "zooming",
    "gimbal_control",
    "gimbal_reset",
    "add_preset_position",
    "update_preset_position",
    "rename_preset_position",
    "delete_preset_position",
    "trigger_preset_position",
    "set_view_mode",
    "set_auto_framing_enabled",
    "set_auto_framing_mode",
    "set_auto_framing_size",
    "set_crop_area",
    "reset_crop_area",
    "set_background_mode_enabled",
    "set_background_mode_option",
    "set_background_blur_level",
    "set_background_green_screen_color",
    "set_background_replacement_image_index",
    "action_divider_line",
    "set_auto_sleep",
    "set_gesture_control_target_lock_enabled",
    "set_gesture_control_zooming_enabled",
    "set_gesture_zooming_ratio",
    "gesture_zooming_ratio_set_ui_opened",
    "set_tracking_mode",
    "configure_video_opened",
    "configure_video_reset",
    "set_auto_white_balance_enabled",
    "set_brightness",
    "set_contrast",
    "set_saturation",
    "set_sharpness",
    "set_hue",
    "set_anti_flicker_mode",
    "set_face_ae_enabled",
    "set_init_boot_position",
    "set_noise_cancellation_enabled",
    "set_preset_position_enabled",
    "set_hdr_enabled",
    "set_to_landscape_mode",
    "set_to_portrait_mode",
    "set_auto_focus_enabled",
    "set_manual_focus_value",
    "set_face_focus_enabled",
    "reset_gimbal_init",
    "reset_gimbal_zero",
    "set_button_work_mode",
    "set_button_customized_default_state",
    "set_button_customized_click_once",
    "set_button_customized_click_twice",
    "action_butt",
};

constexpr std::array<const char*, ActionSourceNone + 1> kActionSourceNames = {
    "MOUSE", "KEY", "REMOTE", "DEVICE", "",
};

template <size_t N>
QString nameIn(const std::array<const char*, N>& table, int value)
{
    if (value < 0 || value >= int(N))
        return QString();
    return QLatin1String(table[size_t(value)]);
}

}  // namespace

QString actionName(ActionType action)
{
    return nameIn(kActionNames, action);
}

QString actionSourceName(ActionSourceType source)
{
    const QString name = nameIn(kActionSourceNames, source);
    return name.isNull() ? QLatin1String("") : name;
}

}  // namespace vexa::pc
