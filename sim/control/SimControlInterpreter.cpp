#include "sim/control/SimControlInterpreter.h"

#include "sim/SimText.h"
#include "sim/bus/SimBus.h"
#include "sim/camera/SimCamera.h"
#include "sim/camera/SimCameraState.h"
#include "sim/camera/SimControlTable.h"
#include "sim/faults/SimFaultCommand.h"

#include <QMap>

#include <optional>

namespace vexa::pc::sim {

namespace {

const QString kOk = QStringLiteral("ok");
const QString kLoc = QStringLiteral("loc");

QString error(const QString& reason)
{
    return QStringLiteral("error ") + reason;
}

std::optional<uint32_t> parseLocation(const QString& text)
{
    const auto value = parseSimNumber(text);
    if (!value || *value <= 0 || *value >= 0xFFFFFFFFLL)
        return std::nullopt;
    return static_cast<uint32_t>(*value);
}

// "mjpeg", "yuy2", "mjpeg,yuy2" or "none" as the capture's format bits.
std::optional<uint32_t> parseCaptureFormats(const QString& text)
{
    if (text == QLatin1String("none"))
        return 0u;
    static const QMap<QString, uint32_t> bits{{QStringLiteral("mjpeg"), 1u},
                                              {QStringLiteral("yuy2"), 2u}};
    uint32_t formats = 0;
    for (const QString& name : text.split(QLatin1Char(','))) {
        if (!bits.contains(name))
            return std::nullopt;
        formats |= bits.value(name);
    }
    return formats;
}

// attach's relative= names for the relative controls' range answers (SimControlOptions).
const QMap<QString, SimControlOptions::RelativeRange>& relativeRanges()
{
    static const QMap<QString, SimControlOptions::RelativeRange> kRanges{
        {QStringLiteral("limits"), SimControlOptions::RelativeRange::FieldLimits},
        {QStringLiteral("reverse"), SimControlOptions::RelativeRange::FastestReverse},
        {QStringLiteral("speed"), SimControlOptions::RelativeRange::SpeedOnly}};
    return kRanges;
}

// One field of a camera-terminal or processing-unit control, as `get` names it: the control's
// table name, and ".N" for its field N (0 when left out).
struct StandardControlField
{
    const SimControlDef* def;
    int field;
};

std::optional<StandardControlField> standardControlField(const QString& word)
{
    const QString name = word.section(QLatin1Char('.'), 0, 0);
    const QString fieldText = word.section(QLatin1Char('.'), 1);
    bool ok = true;
    const int field = fieldText.isEmpty() ? 0 : fieldText.toInt(&ok);
    for (const SimControlDef& def : simControlTable()) {
        if (name == QLatin1String(def.name) && ok && field >= 0 && field < def.fieldCount)
            return StandardControlField{&def, field};
    }
    return std::nullopt;
}

struct Handler
{
    const char* name;
    QString (SimControlInterpreter::*run)(const SimControlInterpreter::Command&);
};

}  // namespace

SimControlInterpreter::SimControlInterpreter(SimBus& bus)
    : m_bus(bus)
{
}

QString SimControlInterpreter::execute(const QString& line)
{
    QStringList words = line.simplified().split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (words.isEmpty())
        return error(QStringLiteral("empty command"));
    const QString name = words.takeFirst();
    Command command;
    for (const QString& word : qAsConst(words)) {
        const int equals = word.indexOf(QLatin1Char('='));
        if (equals > 0)
            command.args.insert(word.left(equals), word.mid(equals + 1));
        else
            command.words << word;
    }
    static const Handler kHandlers[] = {
        {"attach", &SimControlInterpreter::attach}, {"detach", &SimControlInterpreter::detach},
        {"set", &SimControlInterpreter::set},       {"fault", &SimControlInterpreter::fault},
        {"get", &SimControlInterpreter::get},       {"list", &SimControlInterpreter::list},
    };
    for (const Handler& handler : kHandlers) {
        if (name == QLatin1String(handler.name))
            return (this->*handler.run)(command);
    }
    return error(
        QStringLiteral("unknown command %1 (attach, detach, set, get, fault, list)").arg(name));
}

QString SimControlInterpreter::attach(const Command& command)
{
    if (command.words.size() != 1)
        return error(QStringLiteral("usage: attach MODEL [loc=..] [sn=..] [fw=..] [relative=..]"));
    static const QStringList kKeys{kLoc, QStringLiteral("sn"), QStringLiteral("fw"),
                                   QStringLiteral("relative")};
    for (auto it = command.args.cbegin(); it != command.args.cend(); ++it) {
        if (!kKeys.contains(it.key()))
            return error(QStringLiteral("attach takes no %1=").arg(it.key()));
    }
    SimCameraConfig config;
    config.model = command.words.first();
    if (command.args.contains(kLoc)) {
        const auto loc = parseLocation(command.args.value(kLoc));
        if (!loc)
            return error(QStringLiteral("bad location %1").arg(command.args.value(kLoc)));
        config.locationId = *loc;
    }
    config.serial = command.args.value(QStringLiteral("sn"));
    config.firmwareVersion = command.args.value(QStringLiteral("fw"));
    if (command.args.contains(QStringLiteral("relative"))) {
        const QString form = command.args.value(QStringLiteral("relative"));
        if (!relativeRanges().contains(form))
            return error(QStringLiteral("relative is limits, reverse or speed"));
        config.controls.relativeRange = relativeRanges().value(form);
    }
    uint32_t packed = 0;
    if (!config.firmwareVersion.isEmpty()
        && !SimCameraState::packVersion(config.firmwareVersion, packed))
        return error(QStringLiteral("bad firmware version %1").arg(config.firmwareVersion));
    QString reason;
    const auto camera = m_bus.attach(config, &reason);
    return camera ? kOk + QLatin1Char(' ') + simLocationText(camera->locationId()) : error(reason);
}

QString SimControlInterpreter::detach(const Command& command)
{
    if (command.words.size() != 1 || !command.args.isEmpty())
        return error(QStringLiteral("usage: detach LOC"));
    const auto loc = parseLocation(command.words.first());
    if (!loc)
        return error(QStringLiteral("bad location %1").arg(command.words.first()));
    return m_bus.detach(*loc) ? kOk
                              : error(QStringLiteral("no camera at %1").arg(simLocationText(*loc)));
}

QString SimControlInterpreter::set(const Command& command)
{
    if (command.words.size() != 2 || command.args.size() > (command.args.contains(kLoc) ? 1 : 0))
        return error(QStringLiteral("usage: set FIELD VALUE [loc=..]"));
    QString reason;
    const auto camera = target(command, reason);
    if (!camera)
        return error(reason);
    const QString& field = command.words.at(0);
    const QString& value = command.words.at(1);
    const QString identity = setIdentity(*camera, field, value);
    if (!identity.isNull())
        return identity;
    const auto simField = simFieldByName(field);
    if (!simField)
        return error(QStringLiteral("unknown field %1 (sn fw reply_version system_type ug_version "
                                    "restart_delay_ms time_scale formats auto_update streaming %2)")
                         .arg(field, simFieldNames().join(QLatin1Char(' '))));
    const auto number = parseSimNumber(value);
    if (!number || *number < INT32_MIN || *number > INT32_MAX
        || !camera->setField(*simField, static_cast<int>(*number)))
        return error(QStringLiteral("%1 does not take %2").arg(field, value));
    return kOk;
}

// The fields that are not settings: a null string when `field` is none of them.
QString SimControlInterpreter::setIdentity(SimCamera& camera, const QString& field,
                                           const QString& value)
{
    if (field == QLatin1String("sn")) {
        camera.setSerial(value);
        return kOk;
    }
    if (field == QLatin1String("fw"))
        return camera.setFirmwareVersion(value)
                   ? kOk
                   : error(QStringLiteral("bad firmware version %1").arg(value));
    if (field == QLatin1String("system_type")) {
        const auto type = parseSimNumber(value);
        return type && camera.setSystemType(static_cast<int>(*type))
                   ? kOk
                   : error(QStringLiteral("system_type is 1 or 2"));
    }
    if (field == QLatin1String("ug_version")) {
        return camera.setUpgradeProgramVersion(value)
                   ? kOk
                   : error(QStringLiteral("bad upgrade program version %1").arg(value));
    }
    if (field == QLatin1String("formats")) {
        const auto formats = parseCaptureFormats(value);
        return formats && camera.setCaptureFormats(*formats)
                   ? kOk
                   : error(QStringLiteral(
                       "formats is none or a comma-separated list of mjpeg and yuy2"));
    }
    if (field == QLatin1String("restart_delay_ms")) {
        const auto delay = parseSimNumber(value);
        return delay && *delay <= INT32_MAX && camera.setRestartDelayMs(static_cast<int>(*delay))
                   ? kOk
                   : error(QStringLiteral("restart_delay_ms is a number of milliseconds"));
    }
    if (field == QLatin1String("time_scale")) {
        bool ok = false;
        const double scale = value.toDouble(&ok);
        return ok && camera.setTimeScale(scale)
                   ? kOk
                   : error(QStringLiteral("time_scale is a positive factor"));
    }
    if (field == QLatin1String("auto_update")) {
        const QStringList names = value == QLatin1String("none") ? QStringList()
                                                                 : value.split(QLatin1Char(','));
        return camera.setAutoUpdateControls(names)
                   ? kOk
                   : error(QStringLiteral("auto_update is none or a comma-separated list of: %1")
                               .arg(camera.controlNames().join(QLatin1Char(' ')).toLower()));
    }
    if (field == QLatin1String("streaming")) {
        static const QMap<QString, SimCamera::Streaming> kinds{
            {QStringLiteral("iso"), SimCamera::Streaming::Isochronous},
            {QStringLiteral("bulk"), SimCamera::Streaming::Bulk}};
        if (!kinds.contains(value))
            return error(QStringLiteral("streaming is iso or bulk"));
        camera.setStreaming(kinds.value(value));
        return kOk;
    }
    if (field == QLatin1String("reply_version")) {
        const auto version = parseSimNumber(value);
        return version && camera.setReplyVersion(static_cast<int>(*version))
                   ? kOk
                   : error(QStringLiteral("reply_version is 0 or 2"));
    }
    return QString();
}

QString SimControlInterpreter::fault(const Command& command)
{
    if (command.words.size() != 1)
        return error(QStringLiteral("usage: fault NAME [key=value ...] [loc=..]"));
    QString reason;
    const auto camera = target(command, reason);
    if (!camera)
        return error(reason);
    SimFaultCommand::Args args = command.args;
    args.remove(kLoc);
    bool applied = false;
    camera->updateFaults([&](SimFaults& faults) {
        applied = SimFaultCommand::apply(faults, command.words.first(), args, &reason);
    });
    return applied ? kOk : error(reason);
}

QString SimControlInterpreter::get(const Command& command)
{
    if (command.words.size() != 1 || command.args.size() > (command.args.contains(kLoc) ? 1 : 0))
        return error(QStringLiteral("usage: get FIELD [loc=..]"));
    QString reason;
    const auto camera = target(command, reason);
    if (!camera)
        return error(reason);
    const QString& field = command.words.first();
    if (field == QLatin1String("gimbal_moving"))
        return kOk + QLatin1Char(' ') + QString::number(camera->gimbalMoving() ? 1 : 0);
    if (const auto control = standardControlField(field))
        return kOk + QLatin1Char(' ')
               + QString::number(camera->controlValue(control->def->unit, control->def->selector,
                                                      control->field));
    const auto simField = simFieldByName(field);
    if (!simField)
        return error(QStringLiteral("unknown field %1 (gimbal_moving %2, or a standard control "
                                    "such as ZOOM_ABSOLUTE or PANTILT_ABSOLUTE.1)")
                         .arg(field, simFieldNames().join(QLatin1Char(' '))));
    return kOk + QLatin1Char(' ') + QString::number(camera->field(*simField));
}

QString SimControlInterpreter::list(const Command& command)
{
    if (!command.words.isEmpty() || !command.args.isEmpty())
        return error(QStringLiteral("usage: list"));
    QString answer = kOk;
    for (const auto& camera : m_bus.cameras()) {
        answer += QStringLiteral(" [%1 %2 sn=%3 fw=%4]")
                      .arg(simLocationText(camera->locationId()), camera->modelName(),
                           camera->serial(), camera->firmwareVersion());
    }
    return answer;
}

std::shared_ptr<SimCamera> SimControlInterpreter::target(const Command& command,
                                                         QString& error) const
{
    if (command.args.contains(kLoc)) {
        const auto loc = parseLocation(command.args.value(kLoc));
        auto camera = loc ? m_bus.camera(*loc) : nullptr;
        if (!camera)
            error = QStringLiteral("no camera at %1").arg(command.args.value(kLoc));
        return camera;
    }
    const auto cameras = m_bus.cameras();
    if (cameras.size() == 1)
        return cameras.first();
    error = cameras.isEmpty() ? QStringLiteral("no camera attached")
                              : QStringLiteral("several cameras attached: add loc=");
    return nullptr;
}

}  // namespace vexa::pc::sim
