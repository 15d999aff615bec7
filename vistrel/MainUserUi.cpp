#include "vistrel/MainUserUi.h"

#include "uvc/DeviceNotification.h"
#include "uvc/UvcDevices.h"

#include <QCloseEvent>
#include <QThreadPool>
#include <QtDebug>

using vexa::pc::UvcDevices;

MainUserUi::MainUserUi(QWidget* parent)
    : QWidget(parent)
{
    setWindowTitle(QStringLiteral("KALVEN Vistrel"));
    resize(480, 320);
    startCameraList();
}

MainUserUi::~MainUserUi()
{
    stopCameraList();
}

bool MainUserUi::eventFilter(QObject* watched, QEvent* event)
{
    return QWidget::eventFilter(watched, event);
}

void MainUserUi::closeEvent(QCloseEvent* event)
{
    stopCameraList();
    // Jobs still running on the pool (cloud reports) may reach this window through queued
    // calls: let them finish before the window goes away.
    QThreadPool::globalInstance()->waitForDone();
    QWidget::closeEvent(event);
}

void MainUserUi::onDevChanged(QByteArray uuid, bool flag)
{
    qInfo().noquote() << (flag ? "Device connected:" : "Device disconnected:")
                      << QString::fromLatin1(uuid);
}

void MainUserUi::startCameraList()
{
    UvcDevices& devices = UvcDevices::get();
    connect(&devices, &UvcDevices::devChanged, this, &MainUserUi::onDevChanged,
            Qt::QueuedConnection);
    m_devicesThread.setObjectName(QStringLiteral("UvcDevices"));
    devices.moveToThread(&m_devicesThread);
    m_devicesThread.start();
    if (!vexa::pc::initDeviceNotification())
        qWarning() << "Hot-plug notification failed to start";
}

// Shut-down order: no new arrivals, then the list's thread (which ends any arrival still
// waiting), then the cameras themselves.
void MainUserUi::stopCameraList()
{
    if (m_cameraListStopped)
        return;
    m_cameraListStopped = true;
    vexa::pc::deinitDeviceNotification();
    m_devicesThread.quit();
    m_devicesThread.wait();
    UvcDevices::get().deleteAllDevices();
}
