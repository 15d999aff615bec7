#include "http/details/HttpParser.h"

#include "http/QHttpAbstractInput.h"

#include <QIODevice>
#include <QtDebug>

#include <limits>
#include <utility>

namespace qhttp::details {

namespace {

constexpr qint64 kReadPieceSize = 4096;
// What the socket may buffer while the parser is held: a peer that keeps sending meanwhile is
// slowed down by TCP instead of filling this process's memory.
constexpr qint64 kHeldReadBuffer = 16 * kReadPieceSize;

}  // namespace

HttpParser::HttpParser(http_parser_type type)
    : m_type(type)
{
    http_parser_settings_init(&m_settings);
    m_settings.on_message_begin = &HttpParser::onMessageBegin;
    m_settings.on_url = &HttpParser::onUrl;
    m_settings.on_status = &HttpParser::onStatus;
    m_settings.on_header_field = &HttpParser::onHeaderField;
    m_settings.on_header_value = &HttpParser::onHeaderValue;
    m_settings.on_headers_complete = &HttpParser::onHeadersComplete;
    m_settings.on_body = &HttpParser::onBody;
    m_settings.on_message_complete = &HttpParser::onMessageComplete;
    resetParser();
}

void HttpParser::startTimer(QBasicTimer& timer, quint32 milliseconds, QObject* receiver)
{
    const quint32 limit = quint32(std::numeric_limits<int>::max());
    timer.start(int(qMin(milliseconds, limit)), Qt::CoarseTimer, receiver);
}

QString HttpParser::versionText() const
{
    const unsigned short major = m_parser.http_major;
    const unsigned short minor = m_parser.http_minor;
    // The usual versions share one text each instead of making it per message.
    static const QString kVersion11 = QStringLiteral("1.1");
    static const QString kVersion10 = QStringLiteral("1.0");
    if (major == 1 && minor == 1)
        return kVersion11;
    if (major == 1 && minor == 0)
        return kVersion10;
    if (major < 10 && minor < 10) {
        const QChar text[] = {QChar(u'0' + major), QChar(u'.'), QChar(u'0' + minor)};
        return QString(text, 3);
    }
    return QStringLiteral("%1.%2").arg(major).arg(minor);
}

void HttpParser::urlPiece(const char*, size_t) {}

void HttpParser::statusPiece(const char*, size_t) {}

void HttpParser::resetParser()
{
    http_parser_init(&m_parser, m_type);
    m_parser.data = this;
    tempField.clear();
    tempValue.clear();
    m_valueSeen = false;
    m_failed = false;
    m_held = false;
    m_heldBytes.clear();
}

void HttpParser::readSocket()
{
    // A handler may close the connection while the parser runs; the outer loop then finishes
    // the piece it is in, and this nested call must not feed the parser a second time.
    if (m_parsing > 0 || m_held)
        return;
    char buffer[kReadPieceSize];
    while (QIODevice* socket = m_socket.device()) {
        if (m_held)
            break;
        if (socket->bytesAvailable() <= 0)
            break;
        const qint64 length = socket->read(buffer, kReadPieceSize);
        if (length <= 0)
            break;
        if (!m_failed)
            feed(buffer, size_t(length));
    }
}

void HttpParser::feed(const char* data, size_t length)
{
    ++m_parsing;
    const size_t parsed = http_parser_execute(&m_parser, &m_settings, data, length);
    --m_parsing;
    const http_errno error = HTTP_PARSER_ERRNO(&m_parser);
    if (error == HPE_OK && (parsed == length || m_parser.upgrade))
        return;
    if (error == HPE_PAUSED && m_held) {
        m_heldBytes = QByteArray(data + parsed, int(length - parsed));
        m_socket.setReadBufferSize(kHeldReadBuffer);
        return;
    }
    qWarning() << "Unparsable HTTP data:" << http_errno_name(error)
               << http_errno_description(error);
    m_failed = true;
    parseFailed();
    finishInput(false);
}

void HttpParser::resumeParsing()
{
    if (!m_held || m_parsing > 0)
        return;
    m_held = false;
    http_parser_pause(&m_parser, 0);
    m_socket.setReadBufferSize(0);
    const QByteArray waiting = std::exchange(m_heldBytes, QByteArray());
    if (!waiting.isEmpty() && !m_failed)
        feed(waiting.constData(), size_t(waiting.size()));
    readSocket();
}

void HttpParser::endOfStream()
{
    readSocket();
    if (!m_failed && m_parsing == 0) {
        ++m_parsing;
        http_parser_execute(&m_parser, &m_settings, nullptr, 0);
        --m_parsing;
    }
    finishInput(false);
}

void HttpParser::finishInput(bool success)
{
    const Input input = currentInput();
    if (input.reader && input.reader->complete(success))
        emit input.object->end();
}

HttpParser* HttpParser::owner(http_parser* parser)
{
    return static_cast<HttpParser*>(parser->data);
}

int HttpParser::onMessageBegin(http_parser* parser)
{
    HttpParser* self = owner(parser);
    self->tempField.clear();
    self->tempValue.clear();
    self->m_valueSeen = false;
    self->messageBegin();
    return 0;
}

int HttpParser::onUrl(http_parser* parser, const char* at, size_t length)
{
    owner(parser)->urlPiece(at, length);
    return 0;
}

int HttpParser::onStatus(http_parser* parser, const char* at, size_t length)
{
    owner(parser)->statusPiece(at, length);
    return 0;
}

int HttpParser::onHeaderField(http_parser* parser, const char* at, size_t length)
{
    HttpParser* self = owner(parser);
    const Input input = self->currentInput();
    if (!input.reader)
        return 0;
    if (self->m_valueSeen)
        self->storePendingHeader(*input.reader);
    self->tempField.append(at, int(length));
    return 0;
}

int HttpParser::onHeaderValue(http_parser* parser, const char* at, size_t length)
{
    HttpParser* self = owner(parser);
    if (!self->currentInput().reader)
        return 0;
    self->tempValue.append(at, int(length));
    self->m_valueSeen = true;
    return 0;
}

int HttpParser::onHeadersComplete(http_parser* parser)
{
    HttpParser* self = owner(parser);
    const Input input = self->currentInput();
    if (input.reader && !self->tempField.isEmpty())
        self->storePendingHeader(*input.reader);
    return self->headersComplete();
}

int HttpParser::onBody(http_parser* parser, const char* at, size_t length)
{
    HttpParser* self = owner(parser);
    const Input input = self->currentInput();
    if (!input.reader)
        return 0;
    switch (input.reader->takeBody(at, length)) {
    case HttpReader::BodyRoute::Emit:
        emit input.object->data(QByteArray(at, int(length)));
        break;
    case HttpReader::BodyRoute::Overflow:
        qWarning() << "HTTP body larger than the collect limit, message cut short:"
                   << input.reader->collectCapacity;
        self->finishInput(false);
        break;
    case HttpReader::BodyRoute::Collected:
    case HttpReader::BodyRoute::Dropped:
        break;
    }
    return 0;
}

int HttpParser::onMessageComplete(http_parser* parser)
{
    HttpParser* self = owner(parser);
    self->finishInput(true);
    if (self->holdsNextMessage()) {
        self->m_held = true;
        http_parser_pause(parser, 1);
    }
    return 0;
}

void HttpParser::storePendingHeader(HttpReader& reader)
{
    // Lower-cased in place: the pending buffers become the stored name and value.
    reader.headers.insert(std::move(tempField).toLower(), std::move(tempValue).toLower());
    tempField.clear();
    tempValue.clear();
    m_valueSeen = false;
}

}  // namespace qhttp::details
