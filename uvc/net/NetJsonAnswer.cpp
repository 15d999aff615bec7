#include "uvc/net/NetJsonAnswer.h"

#include "http/client/QHttpResponse.h"

#include <QDebug>
#include <QJsonDocument>

namespace vexa::pc {

bool NetJsonAnswer::begin(qhttp::client::QHttpResponse& response)
{
    response.collectData(kMaxBytes);
    return true;
}

bool NetJsonAnswer::chunk(const QByteArray& data)
{
    Q_UNUSED(data);  // the body is collected, never handed out in pieces
    return true;
}

void NetJsonAnswer::finish(const qhttp::client::QHttpResponse& response)
{
    if (!response.isSuccessful()) {
        qCritical() << "The response is incomplete or longer than" << kMaxBytes << "bytes";
        return;
    }
    m_object = QJsonDocument::fromJson(response.collectedData()).object();
    if (m_object.isEmpty())
        qCritical() << "The response is an invalid json";
}

}  // namespace vexa::pc
