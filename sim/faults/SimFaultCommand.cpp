#include "sim/faults/SimFaultCommand.h"

#include "sim/SimText.h"
#include "sim/control/SimTrace.h"
#include "sim/faults/SimFaults.h"
#include "sim/responder/SimCommandTable.h"
#include "sim/upgrade/SimUpgradeProgram.h"

#include <optional>

namespace vexa::pc::sim {

namespace {

using Args = SimFaultCommand::Args;

// Reads the arguments of one fault and remembers the first problem.
class ArgReader
{
public:
    explicit ArgReader(const Args& args)
        : m_args(args)
    {
    }

    int number(const QString& key, int fallback, int min, int max)
    {
        if (!m_args.contains(key))
            return fallback;
        const auto value = parseSimNumber(m_args.value(key));
        if (!value || *value < min || *value > max) {
            fail(QStringLiteral("%1 must be a number from %2 to %3").arg(key).arg(min).arg(max));
            return fallback;
        }
        return static_cast<int>(*value);
    }

    int required(const QString& key, int min, int max)
    {
        if (!m_args.contains(key))
            fail(QStringLiteral("%1= is required").arg(key));
        return number(key, 0, min, max);
    }

    SimCountedFault count()
    {
        const int n = number(QStringLiteral("count"), SimCountedFault::kAlways, 1, 1000000);
        return n == SimCountedFault::kAlways ? SimCountedFault::always()
                                             : SimCountedFault::times(n);
    }

    SimTransferTarget target()
    {
        SimTransferTarget target;
        static const QMap<QString, int> units{
            {QStringLiteral("ct"), SimTransferTarget::CameraTerminal},
            {QStringLiteral("pu"), SimTransferTarget::ProcessingUnit},
            {QStringLiteral("xu"), SimTransferTarget::ExtensionUnit}};
        if (m_args.contains(QStringLiteral("unit"))) {
            target.unit = units.value(m_args.value(QStringLiteral("unit")), 0);
            if (target.unit == 0)
                fail(QStringLiteral("unit must be ct, pu or xu"));
        }
        target.selector = number(QStringLiteral("sel"), -1, 0, 255);
        if (m_args.contains(QStringLiteral("req"))) {
            target.request = requestCode(m_args.value(QStringLiteral("req")));
            if (target.request < 0)
                fail(QStringLiteral("unknown request %1").arg(m_args.value(QStringLiteral("req"))));
        }
        return target;
    }

    QString text(const QString& key) const { return m_args.value(key); }
    void fail(const QString& problem)
    {
        if (m_error.isEmpty())
            m_error = problem;
    }
    bool ok() const { return m_error.isEmpty(); }
    QString error() const { return m_error; }

private:
    static int requestCode(const QString& name)
    {
        for (int code : {0x01, 0x81, 0x82, 0x83, 0x84, 0x85, 0x86, 0x87}) {
            if (SimTrace::requestName(static_cast<platform::UvcRequest>(code)) == name)
                return code;
        }
        return -1;
    }

    const Args& m_args;
    QString m_error;
};

std::optional<SimCorruption> corruptionByName(const QString& name)
{
    static const QMap<QString, SimCorruption> kinds{
        {QStringLiteral("crc16"), SimCorruption::Crc16},
        {QStringLiteral("crc8"), SimCorruption::Crc8},
        {QStringLiteral("receiver"), SimCorruption::Receiver},
        {QStringLiteral("request"), SimCorruption::Request},
        {QStringLiteral("length"), SimCorruption::Length},
        {QStringLiteral("sync"), SimCorruption::Sync}};
    if (!kinds.contains(name))
        return std::nullopt;
    return kinds.value(name);
}

void delay(SimFaults& f, ArgReader& a)
{
    f.replyDelayMs = a.required(QStringLiteral("ms"), 0, 600000);
}
void result(SimFaults& f, ArgReader& a)
{
    f.resultValue = static_cast<uint8_t>(a.required(QStringLiteral("value"), 1, 255));
    f.forceResult = a.count();
}
void shorten(SimFaults& f, ArgReader& a)
{
    f.shortBytes = a.number(QStringLiteral("bytes"), 1, 1, 60);
    f.shortReplies = a.count();
}
// A switch: on=1 (the default) or on=0.
template <bool SimFaults::*kSwitch>
void turn(SimFaults& f, ArgReader& a)
{
    f.*kSwitch = a.number(QStringLiteral("on"), 1, 0, 1) != 0;
}

SimPacketFault packetFault(ArgReader& a)
{
    SimPacketFault fault;
    fault.seq = a.number(QStringLiteral("seq"), -1, 1, INT32_MAX);
    fault.count = a.count();
    return fault;
}

void packetCrc(SimFaults& f, ArgReader& a)
{
    f.packetCrc = packetFault(a);
}
void packetSeq(SimFaults& f, ArgReader& a)
{
    f.packetSeq = packetFault(a);
}
// A fault that strikes count=N times (always without it).
template <SimCountedFault SimFaults::*kFault>
void strike(SimFaults& f, ArgReader& a)
{
    f.*kFault = a.count();
}

void hang(SimFaults& f, ArgReader& a)
{
    const SimUpgradeCommand* command =
        SimUpgradeProgram::findCommand(a.text(QStringLiteral("cmd")));
    if (command == nullptr)
        return a.fail(QStringLiteral("cmd must be one of: %1")
                          .arg(SimUpgradeProgram::commandNames().join(QLatin1Char(' '))));
    f.hangingCommands.append({command->code, a.count()});
}
void clear(SimFaults& f, ArgReader&)
{
    f = SimFaults();
}

void corrupt(SimFaults& f, ArgReader& a)
{
    const auto kind = corruptionByName(a.text(QStringLiteral("kind")));
    if (!kind)
        return a.fail(
            QStringLiteral("kind must be crc16, crc8, receiver, request, length or sync"));
    f.corruption = *kind;
    f.corruptReplies = a.count();
}

void addTransferFault(SimFaults& f, ArgReader& a, SimTransferFault fault)
{
    fault.target = a.target();
    fault.count = a.count();
    f.transferFaults.append(fault);
}

void stall(SimFaults& f, ArgReader& a)
{
    SimTransferFault fault;
    fault.errorCode = static_cast<uint8_t>(a.number(QStringLiteral("code"), 1, 1, 255));
    addTransferFault(f, a, fault);
}

void partial(SimFaults& f, ArgReader& a)
{
    SimTransferFault fault;
    fault.bytes = a.required(QStringLiteral("bytes"), 0, 4095);
    addTransferFault(f, a, fault);
}

void lose(SimFaults& f, ArgReader& a)
{
    SimTransferFault fault;
    fault.kind = SimTransferFault::Lose;
    addTransferFault(f, a, fault);
}

void slow(SimFaults& f, ArgReader& a)
{
    SimTransferFault fault;
    fault.kind = SimTransferFault::Slow;
    fault.delayMs = a.required(QStringLiteral("ms"), 0, 600000);
    addTransferFault(f, a, fault);
}

void unplug(SimFaults& f, ArgReader& a)
{
    SimTransferFault fault;
    fault.kind = SimTransferFault::Unplug;
    addTransferFault(f, a, fault);
}

void failCommand(SimFaults& f, ArgReader& a)
{
    const QString name = a.text(QStringLiteral("cmd"));
    if (const SimUpgradeCommand* upgrade = SimUpgradeProgram::findCommand(name)) {
        f.upgradeCommandFailures.append({upgrade->code, a.count()});
        return;
    }
    const SimCommand* command = SimCommandTable::findByName(name);
    if (command == nullptr) {
        const QStringList names = SimCommandTable::names() + SimUpgradeProgram::commandNames();
        return a.fail(QStringLiteral("cmd must be one of: %1").arg(names.join(QLatin1Char(' '))));
    }
    const auto value = static_cast<uint8_t>(a.number(QStringLiteral("result"), 1, 1, 255));
    f.commandFailures.append({command->command, value, a.count()});
}

struct FaultKind
{
    const char* name;
    const char* keys;  // the arguments it takes, space-separated
    void (*apply)(SimFaults&, ArgReader&);
};

const FaultKind kFaults[] = {
    {"delay", "ms", &delay},
    {"drop", "count", &strike<&SimFaults::dropReplies>},
    {"corrupt", "kind count", &corrupt},
    {"result", "value count", &result},
    {"short", "bytes count", &shorten},
    {"stall", "unit sel req code count", &stall},
    {"partial", "bytes unit sel req count", &partial},
    {"lose", "unit sel req count", &lose},
    {"slow", "ms unit sel req count", &slow},
    {"unplug", "unit sel req count", &unplug},
    {"busy", "on", &turn<&SimFaults::streamBusy>},
    {"packet_crc", "seq count", &packetCrc},
    {"packet_seq", "seq count", &packetSeq},
    {"stuck", "on", &turn<&SimFaults::transferStuck>},
    {"fail", "cmd result count", &failCommand},
    {"no_return", "count", &strike<&SimFaults::noReturn>},
    {"patch_fail", "count", &strike<&SimFaults::patchFails>},
    {"hang", "cmd count", &hang},
    {"helper_fail", "count", &strike<&SimFaults::helperFails>},
    {"stream_error", "count", &strike<&SimFaults::streamErrors>},
    {"stream_short", "count", &strike<&SimFaults::streamShort>},
    {"stream_no_end", "count", &strike<&SimFaults::streamNoEnd>},
    {"stream_cut", "count", &strike<&SimFaults::streamCut>},
    {"stream_clock", "on", &turn<&SimFaults::streamClock>},
    {"clear", "", &clear},
};

}  // namespace

bool SimFaultCommand::apply(SimFaults& faults, const QString& name, const Args& args,
                            QString* error)
{
    for (const FaultKind& kind : kFaults) {
        if (name != QLatin1String(kind.name))
            continue;
        const QStringList keys = QString::fromLatin1(kind.keys).split(QLatin1Char(' '),
                                                                      Qt::SkipEmptyParts);
        ArgReader reader(args);
        for (auto it = args.cbegin(); it != args.cend(); ++it) {
            if (!keys.contains(it.key()))
                reader.fail(QStringLiteral("fault %1 takes no %2=").arg(name, it.key()));
        }
        SimFaults changed = faults;
        if (reader.ok())
            kind.apply(changed, reader);
        if (!reader.ok()) {
            if (error != nullptr)
                *error = reader.error();
            return false;
        }
        faults = changed;
        return true;
    }
    if (error != nullptr)
        *error = QStringLiteral("unknown fault %1 (one of: %2)")
                     .arg(name, names().join(QLatin1Char(' ')));
    return false;
}

QStringList SimFaultCommand::names()
{
    return simNamesOf(kFaults);
}

}  // namespace vexa::pc::sim
