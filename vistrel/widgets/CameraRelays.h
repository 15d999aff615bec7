#pragma once

#include <QList>
#include <QObject>
#include <QString>

// The relay of camera `sn` among `owner`'s own children, made on its first use and kept for
// the camera's later queries. A relay class has a constructor (sn, owner) and an sn().
template <class Relay, class Owner>
Relay* cameraRelay(Owner* owner, const QString& sn)
{
    const QList<Relay*> relays = owner->template findChildren<Relay*>(QString(),
                                                                      Qt::FindDirectChildrenOnly);
    for (Relay* relay : relays) {
        if (relay->sn() == sn)
            return relay;
    }
    return new Relay(sn, owner);
}
