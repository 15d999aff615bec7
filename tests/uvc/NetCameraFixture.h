#pragma once

// A camera object in network mode at a loopback address (127.0.0.1 unless the test names
// another) whose HTTP API is the Python stub camera (stub_camera.py) on a free port of that
// address, with the exchange waits shortened. The stub records every request and answers as
// the test tells it; it ends with the fixture.

#include "comm/GlobalParams.h"
#include "tests/http/PeerProcess.h"
#include "tests/uvc/UvcSimFixture.h"
#include "uvc/device/UvcDevice.h"
#include "uvc/net/NetControlTimings.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>

#include <memory>

namespace vexa::pc::test {

struct NetCameraFixture
{
    // Short enough for quick tests, long enough for a loaded machine's loopback.
    static NetControlTimings::Values shortTimings()
    {
        NetControlTimings::Values t;
        t.guardMs = 1000;
        t.connectingMs = 2000;
        t.exchangeLimitMs = 1500;
        return t;
    }

    explicit NetCameraFixture(const QString& host = QStringLiteral("127.0.0.1"))
        : stub(QStringLiteral("../uvc/stub_camera.py"), {host})
    {
        port = stub.waitForPort();
        NetControlTimings::set(shortTimings());
        GlobalParams::get().device_port = port;
        GlobalParams::get().host_port = 10086;
    }
    ~NetCameraFixture() { NetControlTimings::reset(); }

    // A fresh initialised camera object in network mode with the id bytes 00..17.
    std::unique_ptr<UvcDevice> makeCamera(const QString& ip = QStringLiteral("127.0.0.1"))
    {
        auto camera = std::make_unique<UvcDevice>(platform::UsbDeviceRef{}, UvcDevice::DevModeNet);
        DeviceIdentity id;
        id.devIp = ip;
        for (char b = 0; b < 0x18; ++b)
            id.devUuid.append(b);
        camera->setIdentity(id);
        camera->setDevInited(true);
        return camera;
    }

    // How the stub answers `path` from now on; `body` goes as it stands.
    void answer(const QString& path, int status, const QByteArray& body,
                const QStringList& options = {})
    {
        stub.command(
            QStringList{QStringLiteral("answer"), path, QString::number(status),
                        body.isEmpty() ? QStringLiteral("-") : QString::fromLatin1(body.toHex())}
            + options);
    }

    // Requests the stub received since the last call.
    QList<QJsonObject> takeRequests()
    {
        QList<QJsonObject> out;
        const QStringList printed = stub.command({QStringLiteral("requests")});
        for (const QString& line : linesWith(printed, QStringLiteral("REQUEST")))
            out.append(QJsonDocument::fromJson(line.toUtf8()).object());
        return out;
    }

    static QString headerOption(const char* name, const QByteArray& value)
    {
        return QStringLiteral("header=%1=%2")
            .arg(QLatin1String(name), QString::fromLatin1(value.toHex()));
    }

    UvcSimFixture sim;
    PeerProcess stub;
    quint16 port = 0;
};

}  // namespace vexa::pc::test
