#include "platform/linux/KernelErrorLog.h"

#include <QDebug>
#include <QMutexLocker>

#include <cerrno>
#include <cstring>

namespace vexa::pc::platform {

namespace {

struct Meaning
{
    int error;
    const char* text;
};

// What the errno values mean on a uvcvideo node (drivers/media/usb/uvc, Debian 12's 6.1): a
// stalled request is explained by the camera's request error code (uvc_video.c:72-124), the
// extension-unit query checks the control's length and GET_INFO (uvc_ctrl.c:2168-2267), and V4L2
// control writes are refused while the control's automatic mode is on (uvc_ctrl.c:1124-1178).
constexpr Meaning kMeanings[] = {
    {EPIPE, "the camera stalled the request without saying why"},
    {EBUSY,
     "the camera is not ready for it (request error code 1), or another program holds the stream"},
    {EILSEQ, "the camera is in the wrong state for it (request error code 2)"},
    {EREMOTE, "the camera lacks the power for it (request error code 3)"},
    {ERANGE, "the value is out of the camera's range (request error code 4)"},
    {EIO,
     "the camera has no such unit, control or request, or failed (request error codes 5 to 7)"},
    {EINVAL, "the value or the call is not valid for this control (request error code 8, or the "
             "driver's check)"},
    {ENOBUFS, "the size differs from the control's length as the camera gave it (GET_LEN)"},
    {EBADRQC, "the control does not take this request (its GET_INFO)"},
    {ENOENT, "the driver has no such extension unit or control, or the camera did not describe it"},
    {EACCES,
     "the driver refuses it: the control cannot be read or written, or its automatic mode is on"},
    {ENODEV, "the camera is gone"},
    {ESHUTDOWN, "the camera is gone"},
    {EPROTO, "the transfer failed on the bus (the camera may be gone)"},
    {ETIMEDOUT, "the camera did not answer in time"},
    {ENOTTY, "the node does not take this call"},
};

}  // namespace

QString KernelErrorLog::describe(int error)
{
    const int code = error < 0 ? -error : error;
    const char* name = strerrorname_np(code);
    const QString label = name != nullptr ? QString::fromLatin1(name)
                                          : QStringLiteral("errno %1").arg(code);
    for (const Meaning& meaning : kMeanings) {
        if (meaning.error == code)
            return QStringLiteral("%1 (%2)").arg(label, QLatin1String(meaning.text));
    }
    return QStringLiteral("%1 (%2)").arg(label, QString::fromLocal8Bit(strerror(code)));
}

bool KernelErrorLog::isFirst(const QString& key)
{
    QMutexLocker locker(&m_mutex);
    if (m_seen.contains(key))
        return false;
    m_seen.insert(key);
    return true;
}

void KernelErrorLog::failed(const QString& what, int error)
{
    const QString line = QStringLiteral("Camera %1: %2 failed: %3")
                             .arg(QString::fromLatin1(m_node), what, describe(error));
    // A camera that is gone fails every request: saying so once is enough.
    const QString key = error == -ENODEV ? QStringLiteral("gone")
                                         : what + QLatin1Char('/') + QString::number(error);
    if (isFirst(key))
        qWarning().noquote() << line;
    else
        qDebug().noquote() << line;
}

void KernelErrorLog::notSent(const QString& what, const QString& why)
{
    const QString line =
        QStringLiteral("Camera %1: %2 not sent: %3").arg(QString::fromLatin1(m_node), what, why);
    if (isFirst(what + QLatin1Char('/') + why))
        qWarning().noquote() << line;
    else
        qDebug().noquote() << line;
}

}  // namespace vexa::pc::platform
