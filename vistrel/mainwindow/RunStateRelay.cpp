#include "vistrel/mainwindow/RunStateRelay.h"

#include "vistrel/mainwindow/CurrentCamera.h"

#include <QtDebug>

RunStateRelay::RunStateRelay(const QString& sn, QObject* owner, const CurrentCamera& current)
    : QObject(owner)
    , m_sn(sn)
    , m_current(current)
{
}

void RunStateRelay::onDevStatusUpdate(int dev_status)
{
    if (m_current.sn != m_sn) {
        qDebug().noquote() << "Run status of camera" << m_sn
                           << "dropped: another camera is current";
        return;
    }
    emit runStateAnswered(dev_status);
}
