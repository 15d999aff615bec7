#include "httpserver/FileBodyStream.h"

#include "http/server/QHttpConnection.h"
#include "http/server/QHttpResponse.h"

#include <QDebug>
#include <QFile>

namespace vexa::pc {

void FileBodyStream::start(qhttp::server::QHttpResponse* response, std::unique_ptr<QFile> file)
{
    new FileBodyStream(response, std::move(file));
}

FileBodyStream::FileBodyStream(qhttp::server::QHttpResponse* response, std::unique_ptr<QFile> file)
    : QObject(response)
    , m_response(response)
    , m_file(std::move(file))
    , m_left(m_file->size())
{
    response->addHeader(QByteArrayLiteral("content-length"), QByteArray::number(m_left));
    connect(response, &qhttp::QHttpAbstractOutput::allBytesWritten, this,
            &FileBodyStream::sendNext);
    sendNext();
}

FileBodyStream::~FileBodyStream() = default;

void FileBodyStream::sendNext()
{
    if (m_ended)
        return;
    const QByteArray chunk = m_left > 0 ? m_file->read(qMin(kChunkBytes, m_left)) : QByteArray();
    if (m_left > 0 && chunk.isEmpty()) {
        // The length is promised already: only closing tells the peer the body is cut.
        qWarning().noquote() << "Reading" << m_file->fileName()
                             << "failed:" << m_file->errorString();
        m_ended = true;
        m_response->connection()->killConnection();
        return;
    }
    m_left -= chunk.size();
    if (m_left > 0)
        return m_response->write(chunk);
    m_ended = true;
    m_file->close();
    m_response->end(chunk);
}

}  // namespace vexa::pc
