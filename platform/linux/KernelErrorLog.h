#pragma once

#include <QByteArray>
#include <QMutex>
#include <QSet>
#include <QString>

namespace vexa::pc::platform {

// Logs what the kernel refused on one camera node, with the errno and what it means from
// uvcvideo: the camera code above sees only that a request failed. A failure is a warning the
// first time a request fails with that errno (and the first time any fails because the camera is
// gone), and a debug line when it repeats, so that a camera that keeps refusing the same request
// does not fill the log. Thread-safe.
class KernelErrorLog
{
public:
    explicit KernelErrorLog(QByteArray node)
        : m_node(std::move(node))
    {
    }

    // `what` names the call ("UVCIOC_CTRL_QUERY GET_CUR unit 6 selector 2 (60 bytes)"); `error`
    // is -errno.
    void failed(const QString& what, int error);
    // A call left unmade because the driver would refuse it or change it; `why` says how.
    void notSent(const QString& what, const QString& why);

    // "ENOBUFS (...)": the errno's name and its meaning for a uvcvideo node.
    static QString describe(int error);

private:
    bool isFirst(const QString& key);

    const QByteArray m_node;
    QMutex m_mutex;
    QSet<QString> m_seen;
};

}  // namespace vexa::pc::platform
