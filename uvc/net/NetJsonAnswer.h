#pragma once

#include "uvc/net/NetExchange.h"

#include <QJsonObject>

namespace vexa::pc {

// The JSON object a camera answers with. The body is collected up to kMaxBytes; a body cut
// short or longer than that is no answer, even when its first part would parse.
class NetJsonAnswer : public NetResponseSink
{
public:
    // Every answer of the camera's API is one small flat object.
    static constexpr int kMaxBytes = 64 * 1024;

    bool begin(qhttp::client::QHttpResponse& response) override;
    bool chunk(const QByteArray& data) override;
    void finish(const qhttp::client::QHttpResponse& response) override;

    // The answer; empty when none arrived, it was incomplete or it was no JSON object.
    const QJsonObject& object() const { return m_object; }

private:
    QJsonObject m_object;
};

}  // namespace vexa::pc
