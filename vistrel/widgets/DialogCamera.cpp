#include "vistrel/widgets/DialogCamera.h"

#include "uvc/device/UvcDevice.h"
#include "uvc/device/UvcDevices.h"

#include <QtDebug>

using vexa::pc::UvcDevices;

DialogCamera::DialogCamera(QObject* parent)
    : QObject(parent)
{
    // Announced on the camera list's thread, delivered here queued.
    connect(&UvcDevices::get(), &UvcDevices::devChanged, this, &DialogCamera::onDevChanged);
}

void DialogCamera::bind(const QString& sn)
{
    m_sn = sn;
    m_bound = true;
}

void DialogCamera::release()
{
    m_sn.clear();
    m_bound = false;
}

DialogCamera::Camera DialogCamera::find() const
{
    return m_bound ? UvcDevices::get().getDevBySn(m_sn) : Camera();
}

DialogCamera::Camera DialogCamera::findOr(const QString& next) const
{
    return m_bound ? find() : UvcDevices::get().getDevBySn(next);
}

void DialogCamera::onDevChanged(QByteArray sn, bool present)
{
    const int nul = sn.indexOf('\0');
    if (present || !m_bound || QString::fromLatin1(nul < 0 ? sn : sn.left(nul)) != m_sn)
        return;
    qInfo().noquote() << "Camera" << m_sn << "left: its dialog closes";
    release();
    emit left();
}
