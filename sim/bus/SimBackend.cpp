#include "sim/bus/SimBackend.h"

#include "sim/SimText.h"
#include "sim/control/SimControlServer.h"
#include "sim/control/SimTrace.h"

#include <QDebug>

namespace vexa::pc::sim {

SimBackend::SimBackend() = default;

SimBackend::~SimBackend()
{
    // The control thread uses the bus: it ends first.
    m_control.reset();
    m_bus.stopMonitor();
}

std::shared_ptr<SimBackend> SimBackend::fromEnvironment()
{
    auto backend = std::make_shared<SimBackend>();
    const QString trace = qEnvironmentVariable(kTraceEnv);
    if (!trace.isEmpty())
        backend->m_bus.trace().setFile(trace);
    backend->attachList(qEnvironmentVariable(kCamerasEnv));
    const QString control = qEnvironmentVariable(kControlEnv);
    if (!control.isEmpty())
        backend->startControl(control);
    return backend;
}

int SimBackend::attachList(const QString& list)
{
    int attached = 0;
    for (const QString& entry : list.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const QStringList parts = entry.trimmed().split(QLatin1Char('@'));
        SimCameraConfig config;
        config.model = parts.first();
        if (parts.size() > 2) {
            qWarning() << "Ignoring the simulated camera" << entry;
            continue;
        }
        if (parts.size() == 2) {
            const auto location = parseSimNumber(parts.at(1));
            if (!location || *location <= 0 || *location >= 0xFFFFFFFFLL) {
                qWarning() << "Ignoring the simulated camera" << entry << ": bad location id";
                continue;
            }
            config.locationId = static_cast<uint32_t>(*location);
        }
        QString reason;
        if (m_bus.attach(config, &reason))
            ++attached;
        else
            qWarning() << "Ignoring the simulated camera" << entry << ":" << reason;
    }
    return attached;
}

bool SimBackend::startControl(const QString& name)
{
    m_control = std::make_unique<SimControlServer>(m_bus);
    if (m_control->start(name))
        return true;
    m_control.reset();
    return false;
}

}  // namespace vexa::pc::sim
