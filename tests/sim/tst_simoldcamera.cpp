#include "SimUpgradeSupport.h"
#include "sim/upgrade/SimShell.h"

#include <QtTest>

using namespace vexa::pc::sim;
using namespace vexa::pc::sim::test;

namespace {

// A shell-command frame as the computer sends it: camera command 0x1CD, payload [20][text].
QByteArray shellPayload(const QByteArray& text)
{
    return (QByteArray(1, char(20)) + text).leftJustified(48, '\0');
}

// The chunk commands of a file: "/log/r HEX N", no command longer than 46 characters.
QList<QByteArray> chunkCommands(const QByteArray& file)
{
    QList<QByteArray> commands;
    int offset = 0;
    for (int n = 1; offset < file.size(); ++n) {
        const QByteArray suffix = " " + QByteArray::number(n);
        const int take = (46 - 7 - suffix.size()) / 2;
        commands << "/log/r " + file.mid(offset, take).toHex() + suffix;
        offset += take;
    }
    return commands;
}

// The join script's six commands for `count` chunks appended to `remote`, as sent.
QList<QByteArray> joinCommands(int count, const QByteArray& remote)
{
    return {"echo -n \"for i in \\$(seq " + QByteArray::number(count) + "); do \" > /log/m1",
            "echo -n \"cat \\$i | while read -n 2 \" > /log/m2",
            "echo -n \"j; do echo -en \\\"\\\\x\\$j\\\"\" > /log/m3",
            "echo -n \" >> " + remote + "; done; done\" > /log/m4",
            "cd /log&&mv m1 m&&cat m2>>m&&cat m3>>m",
            "cd /log&&mv m n&&cat m4>>n&&rm m*&&/bin/sh n&"};
}

struct OldCameraFixture : UpgradeFlowFixture
{
    OldCameraFixture()
        : UpgradeFlowFixture(config())
    {
        camera->setSystemType(1);
        camera->setRestartDelayMs(300);
    }

    static SimCameraConfig config()
    {
        SimCameraConfig c;
        c.firmwareVersion = QStringLiteral("1.0.2.6");
        return c;
    }

    void shell(const QByteArray& text) { SimFixture::command(1, 0x11CD, shellPayload(text)); }
};

}  // namespace

// A camera too old for an upgrade program takes a helper program through shell commands,
// runs it, and lets it write the upgrade system's image.
class TestSimOldCamera : public QObject
{
    Q_OBJECT

private slots:
    void helperInstallsTheUpgradeSystem()
    {
        OldCameraFixture sim;
        const QByteArray helper = QByteArray("\x7f"
                                             "ELF",
                                             4)
                                  + pattern(1800);
        const QString plain = sim.dir(QStringLiteral("helper")),
                      packed = sim.dir(QStringLiteral("helper.lzma"));
        QVERIFY(writeFile(plain, helper));
        QVERIFY(runUpgradeFiles({QStringLiteral("alone"), plain, packed}));
        const QByteArray upload = readFile(packed);

        sim.shell("echo \"echo -n \\$1 > /log/\\$2\" > /log/r");
        sim.shell("chmod +x /log/r");
        const QList<QByteArray> chunks = chunkCommands(upload);
        for (const QByteArray& chunk : chunks) {
            QVERIFY(chunk.size() <= 46);
            sim.shell(chunk);
        }
        for (const QByteArray& step : joinCommands(chunks.size(), "/log/tf"))
            sim.shell(step);
        QCOMPARE(*sim.camera->file(QStringLiteral("/log/tf")), upload);
        QVERIFY(!sim.camera->file(QStringLiteral("/log/m1")));
        sim.shell("cd /log&&mv tf tfx.lzma&&lzma -d tfx.lzma");
        QCOMPARE(*sim.camera->file(QStringLiteral("/log/tfx")), helper);
        sim.shell("cd /log&&mv tfx tfu&&chmod +x tfu&");
        sim.shell("cd /log&&mv tfu t&&sleep 2&& ./t&");
        QVERIFY(!sim.read(6).startsWith("010203.VX"));  // still the main system's status record
        QTRY_COMPARE(sim.read(6), QByteArray("010203.VX").leftJustified(60, '\0'));

        const QByteArray ugfs = pattern(20000);
        QVERIFY(sim.upload("/app/updater/ug", ugfs, 0));
        QCOMPARE(sim.command(QByteArray::fromHex("0206") + "/app/updater/ug" + QByteArray(1, '\0')),
                 -1);  // not formatted
        QCOMPARE(sim.command(QByteArray::fromHex("0106") + "/app/updater/ug" + QByteArray(1, '\0')),
                 60);
        QCOMPARE(sim.command(QByteArray::fromHex("0206") + "/app/updater/ug" + QByteArray(1, '\0')),
                 60);
        QCOMPARE(sim.command(QByteArray(1, char(5)) + "a#b#c#" + QByteArray(1, '\0')),
                 -1);  // the helper cannot patch
        QTRY_COMPARE(sim.camera->bootCount(), 1u);
        QTRY_VERIFY(sim.camera->isAttached());
        QCOMPARE(sim.camera->systemType(), 2);
        QCOMPARE(sim.camera->flashModule(7), ugfs);
        QVERIFY(sim.reopen());
        QCOMPARE(sim.read(6, 18), QByteArray("010203.VX_upgrade", 18));
    }

    void helperThatDoesNotRun()
    {
        OldCameraFixture sim;
        sim.camera->updateFaults([](SimFaults& f) { f.helperFails = SimCountedFault::times(1); });
        QVERIFY(sim.camera->putFile(QStringLiteral("/log/t"), QByteArray("\x7f"
                                                                         "ELF\0\1",
                                                                         6)));
        sim.shell("cd /log&& ./t&");
        QVERIFY(!sim.read(6).startsWith("010203.VX"));
        sim.shell("cd /log&& ./t&");
        QCOMPARE(sim.read(6, 9), QByteArray("010203.VX"));
    }

    void shellLines_data()
    {
        QTest::addColumn<QByteArray>("line");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QByteArray>("content");  // empty: the file does not exist
        QTest::newRow("echo with newline")
            << QByteArray("echo a  b > /log/x") << "/log/x" << QByteArray("a b\n");
        QTest::newRow("escaped hex")
            << QByteArray("echo -en \"\\x41\\x0a\" > /log/x") << "/log/x" << QByteArray("A\n");
        QTest::newRow("append") << QByteArray("echo -n 1 > /log/x; echo -n 2 >> /log/x") << "/log/x"
                                << QByteArray("12");
        QTest::newRow("&& stops after a failure")
            << QByteArray("cat /log/none && echo x > /log/x") << "/log/x" << QByteArray();
        QTest::newRow("; goes on after a failure")
            << QByteArray("cat /log/none ; echo x > /log/x") << "/log/x" << QByteArray("x\n");
        QTest::newRow("relative paths after cd")
            << QByteArray("cd /log&&echo -n y > z") << "/log/z" << QByteArray("y");
        QTest::newRow("proc is no file") << QByteArray("echo 3 > /proc/sys/vm/drop_caches; free &")
                                         << "/proc/sys/vm/drop_caches" << QByteArray();
        QTest::newRow("copy by pattern") << QByteArray(
            "echo -n L > /app/private/LogFac1; cp /app/private/LogFac* /log/ai/ -rf &")
                                         << "/log/ai/LogFac1" << QByteArray("L");
        QTest::newRow("rm -f") << QByteArray(
            "echo -n p > /app/updater/fwpt; rm -f /app/updater/fwpt &")
                               << "/app/updater/fwpt" << QByteArray();
    }

    void shellLines()
    {
        QFETCH(QByteArray, line);
        QFETCH(QString, path);
        QFETCH(QByteArray, content);
        SimFileStore files;
        SimShell shell({files, [](double, std::function<void()>) {},
                        [](const QString&, const QByteArray&) { return false; }});
        shell.run(line);
        const auto file = files.get(path);
        QCOMPARE(file.value_or(QByteArray()), content);
        QCOMPARE(file.has_value(), !content.isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestSimOldCamera)
#include "tst_simoldcamera.moc"
