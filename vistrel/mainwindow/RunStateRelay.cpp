#include "vistrel/mainwindow/RunStateRelay.h"

#include "vistrel/mainwindow/MainUserUi.h"

#include <QtDebug>

RunStateRelay::RunStateRelay(const QString& sn, MainUserUi* window)
    : QObject(window)
    , m_sn(sn)
    , m_window(window)
{
}

void RunStateRelay::onDevStatusUpdate(int dev_status)
{
    if (!m_window)
        return;
    if (m_window->camera.sn != m_sn) {
        qDebug().noquote() << "Run status of camera" << m_sn
                           << "dropped: another camera is current";
        return;
    }
    m_window->onDevStatusUpdate(dev_status);
}
