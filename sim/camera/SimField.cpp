#include "sim/camera/SimField.h"

#include <array>

namespace vexa::pc::sim {

namespace {

// Names as the control socket takes them, in the order of SimField.
constexpr std::array<const char*, kSimFieldCount> kNames{
    "ai_target_lock",
    "gesture_control",
    "gimbal_lock",
    "run_state",
    "hdr",
    "face_exposure",
    "noise_cancellation",
    "sleep_time",
    "screen_mode",
    "portrait_mode",
    "media_mode",
    "field_of_view",
    "background_mode",
    "mask_level",
    "button_mode",
    "button_action",
    "auto_framing_mode",
    "auto_framing_size",
    "image_replace",
    "background_color",
    "background_enabled",
    "face_focus",
    "ai_enabled",
    "gesture_target",
    "gesture_zoom",
    "track_mode",
    "track_mode_vertical",
    "gesture_zoom_factor",
    "anti_flicker",
    "zoom",
    "manual_focus",
    "auto_focus",
    "privacy",
    "ai_button_switch",
};

}  // namespace

QString simFieldName(SimField field)
{
    const int index = static_cast<int>(field);
    return index >= 0 && index < kSimFieldCount ? QLatin1String(kNames[static_cast<size_t>(index)])
                                                : QString();
}

std::optional<SimField> simFieldByName(const QString& name)
{
    for (int i = 0; i < kSimFieldCount; ++i) {
        if (name == QLatin1String(kNames[static_cast<size_t>(i)]))
            return static_cast<SimField>(i);
    }
    return std::nullopt;
}

QStringList simFieldNames()
{
    QStringList names;
    for (const char* name : kNames)
        names << QLatin1String(name);
    return names;
}

}  // namespace vexa::pc::sim
