#include "cloud/ActionEventData.h"

#include "cloud/ReportValues.h"

#include "uvc/device/UvcDevice.h"

namespace vexa::pc {

namespace {

// How an action's "data" is formed from its values.
enum class Rule {
    None,            // no "data" key
    Empty,           // the empty text
    Text,            // value1 as text
    RunState,        // value1: 1 "WAKE", 3 "SLEEP", else "PRIVACY"
    LockUnlock,      // value1 as boolean
    OnOff,           // value1 as boolean
    SingleGroup,     // value1 as integer: non-zero "SINGLE", zero "GROUP"
    UpperBody,       // value1 as integer: non-zero "UPPER BODY", zero "CLOSEUP"
    AutoSleep,       // value1 as seconds
    Number,          // value1 as a JSON number (single precision)
    TrackMode,       // value1 as tracking mode
    AntiFlicker,     // value1 as anti-flicker mode
    NotImplemented,  // the picture settings report no value
    PanTilt,         // the camera's pan and tilt now
    CropArea,        // the same, as a crop centre
    Preset,          // value1 the name; the comment becomes the position
    BootPosition,    // value1 true: "SET" and the comment becomes the position; false "RESET"
};

constexpr Rule kRules[ActionButt + 1] = {
    Rule::RunState,       Rule::RunState,       Rule::RunState,       Rule::LockUnlock,  // 0-3
    Rule::Text,           Rule::PanTilt,        Rule::Empty,          Rule::Preset,      // 4-7
    Rule::Preset,         Rule::Text,           Rule::Text,           Rule::Text,        // 8-11
    Rule::Text,           Rule::OnOff,          Rule::SingleGroup,    Rule::UpperBody,   // 12-15
    Rule::CropArea,       Rule::Empty,          Rule::OnOff,          Rule::Text,        // 16-19
    Rule::Text,           Rule::Text,           Rule::Text,           Rule::None,        // 20-23
    Rule::AutoSleep,      Rule::OnOff,          Rule::OnOff,          Rule::Number,      // 24-27
    Rule::Empty,          Rule::TrackMode,      Rule::Empty,          Rule::Empty,       // 28-31
    Rule::NotImplemented, Rule::NotImplemented, Rule::NotImplemented,                    // 32-34
    Rule::NotImplemented, Rule::NotImplemented, Rule::NotImplemented,                    // 35-37
    Rule::AntiFlicker,    Rule::OnOff,          Rule::BootPosition,   Rule::OnOff,       // 38-41
    Rule::OnOff,          Rule::OnOff,          Rule::Empty,          Rule::Empty,       // 42-45
    Rule::OnOff,          Rule::Text,           Rule::OnOff,          Rule::Empty,       // 46-49
    Rule::Empty,          Rule::None,           Rule::Text,           Rule::Text,        // 50-53
    Rule::Text,           Rule::None,                                                    // 54-55
};

QString choose(bool condition, const char* yes, const char* no)
{
    return QLatin1String(condition ? yes : no);
}

QString runState(int value)
{
    switch (value) {
    case 1:
        return QStringLiteral("WAKE");
    case 3:
        return QStringLiteral("SLEEP");
    default:
        return QStringLiteral("PRIVACY");
    }
}

// "pan=<value2>,pitch=<value3>,zoom=<value4>".
QString positionComment(const ActionEventData::Values& v)
{
    return QStringLiteral("pan=%1,pitch=%2,zoom=%3")
        .arg(v[1].toString(), v[2].toString(), v[3].toString());
}

QString cameraPosition(UvcDevice& device, const char* panName, const char* tiltName)
{
    const ReportValues::PanTilt p = ReportValues::panTilt(device);
    return QStringLiteral("%1=%2,%3=%4")
        .arg(QLatin1String(panName), p.pan, QLatin1String(tiltName), p.tilt);
}

QJsonValue dataOf(Rule rule, const ActionEventData::Values& v, UvcDevice& device)
{
    switch (rule) {
    case Rule::None:
        return QJsonValue();
    case Rule::Empty:
        return QString(QLatin1String(""));
    case Rule::Text:
    case Rule::Preset:
        return v[0].toString();
    case Rule::RunState:
        return runState(v[0].toInt());
    case Rule::LockUnlock:
        return choose(v[0].toBool(), "LOCK", "UNLOCK");
    case Rule::OnOff:
        return choose(v[0].toBool(), "ON", "OFF");
    case Rule::SingleGroup:
        return choose(v[0].toInt() != 0, "SINGLE", "GROUP");
    case Rule::UpperBody:
        return choose(v[0].toInt() != 0, "UPPER BODY", "CLOSEUP");
    case Rule::AutoSleep:
        return ReportValues::autoSleep(v[0].toInt());
    case Rule::Number:
        return double(v[0].toFloat());
    case Rule::TrackMode:
        return ReportValues::trackingMode(v[0].toInt());
    case Rule::AntiFlicker:
        return ReportValues::antiFlicker(v[0].toInt());
    case Rule::NotImplemented:
        return QStringLiteral("Not implemented at Present");
    case Rule::PanTilt:
        return cameraPosition(device, "pan", "pitch");
    case Rule::CropArea:
        return cameraPosition(device, "cx", "cy");
    case Rule::BootPosition:
        return choose(v[0].toBool(), "SET", "RESET");
    }
    return QJsonValue();
}

}  // namespace

void ActionEventData::add(ActionType action, const Values& values, UvcDevice& device,
                          QJsonObject& body)
{
    if (action < 0 || action > ActionButt)
        return;
    const Rule rule = kRules[action];
    if (rule == Rule::None)
        return;
    body.insert(QStringLiteral("data"), dataOf(rule, values, device));
    if (rule == Rule::Preset || (rule == Rule::BootPosition && values[0].toBool()))
        body.insert(QStringLiteral("comment"), positionComment(values));
}

}  // namespace vexa::pc
