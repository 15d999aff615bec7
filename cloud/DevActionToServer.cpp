#include "cloud/DevActionToServer.h"

#include "cloud/ActionEventData.h"
#include "cloud/CloudJobs.h"

#include "uvc/device/UvcDevice.h"
#include "uvc/device/UvcDevices.h"

#include <QDebug>

namespace vexa::pc {

namespace {

PushDevUsageState::DevUsageStateType eventType(UvcDevice& device, ActionType action)
{
    return PushDevUsageState::typeFor(device.getProductType(), action < ActionDividerLine
                                                                   ? PushDevUsageState::MainEvent
                                                                   : PushDevUsageState::ExtEvent);
}

}  // namespace

PushDevUsageState::DevUsageStateType getActionType(const QString& sn, ActionType action)
{
    const UvcDevices::DevicePtr device = UvcDevices::get().getDevBySn(sn);
    if (!device)
        return PushDevUsageState::DevUsageStateNone;
    return eventType(*device, action);
}

void devActionToServer(QString sn, ActionType action, ActionSourceType source, QString comment,
                       QVariant value1, QVariant value2, QVariant value3, QVariant value4,
                       QVariant /*value5*/)
{
    const UvcDevices::DevicePtr device = UvcDevices::get().getDevBySn(sn);
    if (!device)
        return;
    const QString name = actionName(action);
    if (name.isNull()) {
        qWarning() << "Unknown action =" << int(action);
        return;
    }
    QJsonObject body{
        {QStringLiteral("sn"), sn},
        {QStringLiteral("platform"), device->devInfo().value(QStringLiteral("platform"))},
        {QStringLiteral("version"), device->fwVersion()},
        {QStringLiteral("action"), name},
        {QStringLiteral("comment"), comment},
        {QStringLiteral("trigger"), actionSourceName(source)},
    };
    const PushDevUsageState::DevUsageStateType type = eventType(*device, action);
    ActionEventData::add(action, {value1, value2, value3, value4}, *device, body);
    CloudJobs::start(new PushDevUsageState(body, type));
}

}  // namespace vexa::pc
