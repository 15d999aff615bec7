#pragma once

#include "SimTransferSupport.h"
#include "sim/SimBytes.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <optional>

namespace vexa::pc::sim::test {

// Runs tests/sim/make_upgrade_files.py, which builds packages, patch heads and patch lists from
// the documented formats alone. Its standard output, or nullopt when it failed.
inline std::optional<QByteArray> runUpgradeFiles(const QStringList& args)
{
    const QString script = QStringLiteral(KALVEN_SIM_TEST_DIR "/make_upgrade_files.py");
    QProcess python;
    python.start(QStringLiteral("python3"), QStringList{script} + args);
    if (!python.waitForFinished(60000) || python.exitStatus() != QProcess::NormalExit
        || python.exitCode() != 0) {
        qWarning() << "make_upgrade_files.py failed:" << python.readAllStandardError();
        return std::nullopt;
    }
    return python.readAllStandardOutput();
}

inline QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

inline bool writeFile(const QString& path, const QByteArray& data)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(data) == data.size();
}

// A camera running its upgrade program with a fast clock, driven through its selectors the way
// an upgrade drives it; the packets' CRCs come from the camera's own checksum code, which
// tst_simframecodec checks against independent values.
struct UpgradeFlowFixture : SimFixture
{
    static constexpr double kTimeScale = 100;

    explicit UpgradeFlowFixture(const SimCameraConfig& config = SimCameraConfig())
        : SimFixture(config)
    {
        camera->setTimeScale(kTimeScale);
        camera->setSystemType(2);
    }

    QByteArray read(uint8_t selector, int bytes = 60)
    {
        return get(platform::UvcRequest::GetCur, xu(), selector, 60).left(bytes);
    }
    int command(const QByteArray& bytes) { return set(xu(), 5, bytes, 60); }
    QString dir(const QString& name) const { return work.path() + QLatin1Char('/') + name; }

    bool reopen()
    {
        control = backend->bus().openVideoControl(SimBus::refOf(*camera));
        return control != nullptr;
    }

    bool upload(const QByteArray& remote, const QByteArray& data, uint8_t flags)
    {
        if (command(QByteArray(1, char(8))) != 60)
            return false;
        const QByteArray start = QByteArray(1, char(flags)) + le32(uint32_t(data.size())) + le16(52)
                                 + remote + QByteArray(1, '\0');
        if (set(xu(), 1, start, 60) != 60)
            return false;
        uint32_t seq = 1;
        for (int offset = 0; offset < data.size(); offset += 52, ++seq) {
            const QByteArray chunk = data.mid(offset, 52);
            QByteArray packet = le32(seq) + le16(0) + le16(uint16_t(chunk.size())) + chunk;
            packet.replace(
                4, 2,
                le16(SimChecksums::crc16Usb(reinterpret_cast<const uint8_t*>(packet.constData()),
                                            size_t(packet.size()))));
            if (set(xu(), 6, packet, 60) != 60)
                return false;
        }
        return read(1, 1) == QByteArray(1, char(2));
    }

    // The file as the camera sends it in motion JPEG frames; nullopt when the transfer broke off.
    std::optional<QByteArray> download(const QByteArray& remote, uint32_t expected, bool generate)
    {
        const uint32_t packLength = 262144;
        const QByteArray request = QByteArray(1, char(generate ? 5 : 0)) + le32(0) + le32(expected)
                                   + le32(packLength) + remote + QByteArray(1, '\0');
        if (command(QByteArray::fromHex("0a00")) != 60 || set(xu(), 4, request, 60) != 60)
            return std::nullopt;
        QDeadlineTimer ready(5000);
        while (read(4, 1) == QByteArray(1, char(7)) && !ready.hasExpired())
            QTest::qWait(5);
        const QByteArray state = read(4);
        if (state.at(0) != 1)
            return std::nullopt;
        const uint32_t length = simGetLe32(reinterpret_cast<const uint8_t*>(state.constData()) + 5);
        QByteArray file;
        for (uint32_t seq = 1; uint64_t(seq - 1) * packLength < length; ++seq) {
            const QByteArray frame = camera->videoFrame(0);
            const auto* p = reinterpret_cast<const uint8_t*>(frame.constData());
            if (frame.size() < 12 || simGetLe32(p) != seq)
                return std::nullopt;
            const uint32_t payload = simGetLe32(p + 8);
            QByteArray zeroed = frame.left(int(12 + payload));
            zeroed.replace(4, 4, le32(0));
            if (SimChecksums::crc32(reinterpret_cast<const uint8_t*>(zeroed.constData()),
                                    size_t(zeroed.size()))
                != simGetLe32(p + 4))
                return std::nullopt;
            file += frame.mid(12, int(payload));
        }
        const QByteArray finish = QByteArray(1, char(2)) + QByteArray(12, '\0') + remote
                                  + QByteArray(1, '\0');
        if (set(xu(), 4, finish, 60) != 60 || read(4, 1) != QByteArray(1, char(2)))
            return std::nullopt;
        return file;
    }

    QTemporaryDir work;
};

}  // namespace vexa::pc::sim::test
