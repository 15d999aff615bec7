#pragma once

#include <QObject>

#include <memory>

class QFile;

namespace qhttp::server {
class QHttpResponse;
}

namespace vexa::pc {

// Sends an open file as the body of a response a chunk at a time, the next chunk only once the
// peer has taken the last: a slow peer costs one chunk of memory, not the file. A child of
// the response, so it ends with the response (or its connection) and closes the file.
class FileBodyStream : public QObject
{
    Q_OBJECT

public:
    static constexpr qint64 kChunkBytes = 64 * 1024;

    // Sets "content-length" to the file's size and starts sending under the status and content
    // type already set.
    static void start(qhttp::server::QHttpResponse* response, std::unique_ptr<QFile> file);

    ~FileBodyStream() override;

private:
    FileBodyStream(qhttp::server::QHttpResponse* response, std::unique_ptr<QFile> file);
    void sendNext();

    qhttp::server::QHttpResponse* const m_response;
    const std::unique_ptr<QFile> m_file;
    qint64 m_left = 0;
    bool m_ended = false;
};

}  // namespace vexa::pc
