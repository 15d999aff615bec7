// The HTTP server of the http/ layer answering every request with one small body, for load
// tools to measure. Prints "PORT <n>" once listening on a free loopback port (or the port given
// as its argument) and runs until its stdin closes.
#include "QuitOnStdinClose.h"
#include "http/server/QHttpRequest.h"
#include "http/server/QHttpResponse.h"
#include "http/server/QHttpServer.h"

#include <QCoreApplication>
#include <QTcpServer>
#include <QTextStream>

using namespace qhttp;
using namespace qhttp::server;

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const quint16 wantedPort = argc > 1 ? quint16(QByteArray(argv[1]).toUShort()) : 0;
    const QByteArray body = QByteArrayLiteral("hello, world\n");

    QHttpServer server;
    const bool listening = server.listen(
        QHostAddress::LocalHost, wantedPort, [&body](QHttpRequest*, QHttpResponse* response) {
            response->setStatusCode(kStatusOk);
            response->addHeader("content-type", "text/plain");
            response->addHeader("connection", "keep-alive");
            addHeaderNumber(response, "content-length", body.size());
            response->end(body);
        });
    if (!listening) {
        qCritical() << "Cannot listen:" << server.errorString();
        return 1;
    }

    const vexa::pc::bench::QuitOnStdinClose quit(app);

    QTextStream(stdout) << "PORT " << server.tcpServer()->serverPort() << Qt::endl;
    return app.exec();
}
