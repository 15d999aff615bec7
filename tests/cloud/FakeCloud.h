#pragma once

#include "tests/http/PeerProcess.h"

#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

namespace vexa::pc::test {

// The fake cloud (tests/cloud/fake_cloud.py) on a free loopback port: the statistics
// server, the firmware-query server and the package download in one process, which records
// every request it receives. Ended with the object. Python may take seconds to start, so a
// test class keeps one and reconfigures it for each case.
class FakeCloud
{
public:
    // `arguments` as fake_cloud.py takes them ("--fault", "download-404", ...).
    explicit FakeCloud(const QStringList& arguments = {});

    // How long a test waits for a report to arrive: cloud jobs run three at a time and queue
    // behind one another, and a busy machine runs the server slowly.
    static constexpr int kArrivalMs = 20000;

    // False when the server did not come up; port() is then 0.
    bool isUp() const { return m_port != 0; }
    quint16 port() const { return m_port; }
    // "http://127.0.0.1:PORT" + path.
    QString url(const QString& path = QString()) const;
    QString queryUrl() const;

    // Replaces the arguments the server runs with and forgets the requests so far; false when
    // the server did not confirm.
    bool configure(const QStringList& arguments);

    // Makes this server the statistics server and the firmware-query server of the process.
    void becomeTheCloud() const;

    // Every request since the start or the last configure(), in order of arrival: "method", "path",
    // "headers", "body".
    QList<QJsonObject> requests();
    QList<QJsonObject> requestsTo(const QString& path);
    // The body of the last usage report of `action` ("set_tracking_mode", ...) since the
    // start or the last configure(); empty when none came.
    QJsonObject lastActionReport(const QString& action);

private:
    PeerProcess m_process;
    quint16 m_port = 0;
    int m_forgotten = 0;  // requests received before the last configure()
};

// A loopback port on which nothing listens: connections to it are refused.
quint16 closedPort();

}  // namespace vexa::pc::test
