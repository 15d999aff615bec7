#include "SimUpgradeSupport.h"
#include "sim/upgrade/SimFirmwareImage.h"

#include <QCryptographicHash>
#include <QtTest>

using namespace vexa::pc::sim;
using namespace vexa::pc::sim::test;

namespace {

const QByteArray kFw = "/app/updater/fw";
const QByteArray kFwPt = "/app/updater/fwpt";
const QByteArray kPatchCommand = QByteArray(1, char(5))
                                 + "/app/updater/fw#/app/updater/fw#/app/updater/fwpt#";

// The rename record: build type, version big-endian, the path with its blank.
QByteArray renameCommand(uint8_t buildType, uint32_t version)
{
    QByteArray record(1, char(3));
    record += char(buildType);
    for (int shift = 24; shift >= 0; shift -= 8)
        record += char(version >> shift);
    return record + "/app/updater/fw " + QByteArray(1, '\0');
}

// The arguments of make_upgrade_files.py for a package of a vuro camera.
QStringList vuroPackage(const QString& out, const QString& version, bool upgradeSystem,
                        const QString& platform = QStringLiteral("Hi3516DV300"))
{
    QStringList args{QStringLiteral("package"),    out,
                     QStringLiteral("--product"),  QStringLiteral("Kalven_vuro_2P"),
                     QStringLiteral("--branch"),   QStringLiteral("XB_E"),
                     QStringLiteral("--platform"), platform,
                     QStringLiteral("--build"),    QStringLiteral("release"),
                     QStringLiteral("--version"),  version,
                     QStringLiteral("--soc"),      QStringLiteral("1")};
    if (upgradeSystem)
        args << QStringLiteral("--ugsys");
    return args;
}

struct Prepared
{
    QByteArray package;
    QByteArray image;  // what the camera made of its flash for the package's layout
};

// Upload of the head, the camera's image of its flash, and the patch list built from it.
std::optional<Prepared> prepare(UpgradeFlowFixture& sim, bool upgradeSystem,
                                const QString& platform = QStringLiteral("Hi3516DV300"))
{
    const QString pkg = sim.dir(QStringLiteral("pkg.bin"));
    if (!runUpgradeFiles(vuroPackage(pkg, QStringLiteral("1.4.0.0"), upgradeSystem, platform)))
        return std::nullopt;
    Prepared files{readFile(pkg), {}};
    if (!sim.upload(kFw, readFile(pkg + QStringLiteral(".head.lzma")), 4))
        return std::nullopt;
    const auto image = sim.download(kFw, uint32_t(files.package.size()), true);
    if (!image)
        return std::nullopt;
    files.image = *image;
    const QString old = sim.dir(QStringLiteral("devFw.bin"));
    const QString list = sim.dir(QStringLiteral("patch.bin"));
    if (!writeFile(old, files.image)
        || !runUpgradeFiles(
            {QStringLiteral("bspt"), old, pkg, pkg + QStringLiteral(".bounds"), list})
        || !sim.upload(kFwPt, readFile(list), 0))
        return std::nullopt;
    return files;
}

}  // namespace

// The upgrade program's patch-and-install path, driven as an upgrade drives it, against
// packages and patch lists made independently by tests/sim/make_upgrade_files.py.
class TestSimUpgradeFlow : public QObject
{
    Q_OBJECT

private slots:
    void imageOfTheFlashInThePackagesLayout()
    {
        UpgradeFlowFixture sim;
        const auto files = prepare(sim, false);
        QVERIFY(files);
        QCOMPARE(files->image.size(), files->package.size());
        // Header and the opaque module come from the head; the camera modules from the camera's
        // own partitions, which start with a line naming the factory version.
        QCOMPARE(files->image.left(256), files->package.left(256));
        const int cameraData = 768 + 1024;
        QVERIFY(files->image.mid(cameraData).startsWith("KALVEN vuro module 0 version 1.3.8.15\n"));
        QVERIFY(files->image.mid(cameraData + 40000)
                    .startsWith("KALVEN vuro module 3 version 1.3.8.15\n"));
        QVERIFY(files->image.mid(cameraData + 110000)
                    .startsWith("KALVEN vuro module 7 version 1.3.8.15\n"));
        QCOMPARE(files->image.right(9000), files->package.right(9000));
    }

    void patchAndInstall_data()
    {
        QTest::addColumn<bool>("upgradeSystem");
        QTest::addColumn<int>("systemAfter");
        QTest::addColumn<QString>("versionAfter");
        QTest::newRow("main system") << false << 1 << QStringLiteral("1.4.0.0");
        QTest::newRow("upgrade system") << true << 2 << QStringLiteral("1.3.8.15");
    }

    void patchAndInstall()
    {
        QFETCH(bool, upgradeSystem);
        QFETCH(int, systemAfter);
        QFETCH(QString, versionAfter);
        UpgradeFlowFixture sim;
        sim.camera->setRestartDelayMs(500);
        const auto files = prepare(sim, upgradeSystem);
        QVERIFY(files);
        // Busy for 2.5 s of camera time: at the camera's own speed a read sees that for sure.
        sim.camera->setTimeScale(1);
        QCOMPARE(sim.command(kPatchCommand), 60);
        QCOMPARE(sim.read(5, 2).toHex(), QByteArray("0501"));
        sim.camera->setTimeScale(UpgradeFlowFixture::kTimeScale);
        QTRY_COMPARE(sim.read(5, 2).toHex(), QByteArray("0502"));
        QCOMPARE(*sim.camera->file(QString::fromLatin1(kFw)), files->package);
        QCOMPARE(sim.command(QByteArray(1, char(4))), 60);
        sim.camera->setTimeScale(1);
        QCOMPARE(sim.command(renameCommand(0, 0x01040000)), 60);
        QCOMPARE(sim.read(6, 18), QByteArray("010203.VX_upgrade", 18));  // installing for 2 s
        sim.camera->setTimeScale(UpgradeFlowFixture::kTimeScale);
        QTRY_COMPARE(sim.camera->bootCount(), 1u);
        QTRY_VERIFY(sim.camera->isAttached());
        QCOMPARE(sim.camera->systemType(), systemAfter);
        QCOMPARE(sim.camera->firmwareVersion(), versionAfter);
        QCOMPARE(upgradeSystem ? sim.camera->upgradeSystemPackage() : sim.camera->firmwarePackage(),
                 files->package);
        QVERIFY(!sim.camera->file(QString::fromLatin1(kFw)));
        // The partitions hold the new modules: a later image is made from them.
        QCOMPARE(sim.camera->flashModule(0),
                 files->package.mid(upgradeSystem ? 512 + 768 : 768 + 1024, 40000));
    }

    void patchFailures_data()
    {
        QTest::addColumn<QString>("damage");
        QTest::newRow("patch bytes damaged") << "blob";
        QTest::newRow("entry CRC damaged") << "entry";
        QTest::newRow("list made for another image") << "other image";
        QTest::newRow("list missing") << "missing";
        QTest::newRow("fault patch_fail") << "fault";
    }

    void patchFailures()
    {
        QFETCH(QString, damage);
        UpgradeFlowFixture sim;
        const auto files = prepare(sim, false);
        QVERIFY(files);
        QByteArray list = *sim.camera->file(QString::fromLatin1(kFwPt));
        if (damage == QLatin1String("blob"))
            list[list.size() - 10] = char(list.at(list.size() - 10) ^ 0x40);
        if (damage == QLatin1String("entry"))
            list[64 + 12] = char(list.at(64 + 12) ^ 1);
        if (damage == QLatin1String("other image"))
            QVERIFY(sim.camera->putFile(QString::fromLatin1(kFw),
                                        QByteArray(files->image.size(), '\0')));
        if (damage == QLatin1String("fault"))
            sim.camera->updateFaults(
                [](SimFaults& f) { f.patchFails = SimCountedFault::times(1); });
        if (damage == QLatin1String("missing"))
            QVERIFY(sim.camera->removeFile(QString::fromLatin1(kFwPt)));
        else
            QVERIFY(sim.camera->putFile(QString::fromLatin1(kFwPt), list));
        QCOMPARE(sim.command(kPatchCommand), 60);
        QTRY_COMPARE(sim.read(5, 2).toHex(), QByteArray("0503"));
        // Nothing fit to install: the rename is refused and the camera stays.
        QCOMPARE(sim.command(renameCommand(0, 0x01040000)), -1);
        QCOMPARE(sim.camera->firmwareVersion(), QStringLiteral("1.3.8.15"));
        QCOMPARE(sim.camera->bootCount(), 0u);
    }

    void hangingPatchStaysBusy()
    {
        UpgradeFlowFixture sim;
        QVERIFY(prepare(sim, false));
        sim.camera->updateFaults([](SimFaults& f) {
            f.hangingCommands.append({5, SimCountedFault::times(1)});
        });
        QCOMPARE(sim.command(kPatchCommand), 60);
        QTest::qWait(int(3 * 2500 / UpgradeFlowFixture::kTimeScale));
        QCOMPARE(sim.read(5, 2).toHex(), QByteArray("0501"));
        QCOMPARE(sim.command(kPatchCommand), 60);  // the next one works
        QTRY_COMPARE(sim.read(5, 2).toHex(), QByteArray("0502"));
    }

    void renameRefusals_data()
    {
        QTest::addColumn<QString>("platform");
        QTest::addColumn<QByteArray>("record");
        QTest::newRow("version differs") << "Hi3516DV300" << renameCommand(0, 0x01040001);
        QTest::newRow("build type differs") << "Hi3516DV300" << renameCommand(1, 0x01040000);
        QTest::newRow("package for another platform") << "SSC336Q" << renameCommand(0, 0x01040000);
        QTest::newRow("no path") << "Hi3516DV300"
                                 << QByteArray::fromHex("0300010400002f6e6f7468696e6700");
    }

    void renameRefusals()
    {
        QFETCH(QString, platform);
        QFETCH(QByteArray, record);
        UpgradeFlowFixture sim;
        const QString pkg = sim.dir(QStringLiteral("pkg.bin"));
        QVERIFY(runUpgradeFiles(vuroPackage(pkg, QStringLiteral("1.4.0.0"), false, platform)));
        QVERIFY(sim.camera->putFile(QString::fromLatin1(kFw), readFile(pkg)));
        QCOMPARE(sim.command(record), -1);
        QCOMPARE(sim.command(renameCommand(0, 0x01040000)),
                 platform == QLatin1String("Hi3516DV300") ? 60 : -1);
    }

    void damagedHeadMakesNoImage_data()
    {
        QTest::addColumn<QString>("damage");
        QTest::newRow("head CRC") << "crc";
        QTest::newRow("compressed stream") << "stream";
        QTest::newRow("plain head flagged compressed") << "flag";
    }

    void damagedHeadMakesNoImage()
    {
        QFETCH(QString, damage);
        UpgradeFlowFixture sim;
        const QString pkg = sim.dir(QStringLiteral("pkg.bin"));
        QVERIFY(runUpgradeFiles(vuroPackage(pkg, QStringLiteral("1.4.0.0"), false)));
        QByteArray head = readFile(pkg + QStringLiteral(".head"));
        QByteArray upload = readFile(pkg + QStringLiteral(".head.lzma"));
        if (damage == QLatin1String("crc")) {
            head[20] = 'x';
            upload = head;
        }
        if (damage == QLatin1String("stream"))
            upload[upload.size() / 2] = char(upload.at(upload.size() / 2) ^ 0x55);
        if (damage == QLatin1String("flag"))
            upload = head;
        QVERIFY(sim.upload(kFw, upload, damage == QLatin1String("crc") ? 0 : 4));
        QVERIFY(!sim.download(kFw, uint32_t(readFile(pkg).size()), true));
        QCOMPARE(sim.read(4, 1).toHex(), QByteArray("00"));
    }

    void logArchive()
    {
        UpgradeFlowFixture sim;
        const QByteArray json = "{\"calib\":1}\n";
        const QByteArray messages = pattern(70000);  // more than one stored block of the gzip file
        QVERIFY(sim.camera->removeFile(QStringLiteral("/log/vexa.log")));  // the camera's own log
        QVERIFY(sim.camera->putFile(QStringLiteral("/log/ai/factory.json"), json));
        QVERIFY(sim.camera->putFile(QStringLiteral("/log/messages"), messages));
        QVERIFY(sim.camera->putFile(QStringLiteral("/app/private/other.txt"), "not a log"));
        QCOMPARE(sim.command(QByteArray(1, char(9))), 60);
        const QByteArray state = sim.read(5, 5);
        QCOMPARE(state.at(0), char(9));
        const uint32_t size = simGetLe32(reinterpret_cast<const uint8_t*>(state.constData()) + 1);
        const auto archive = sim.download("/log/vexa_log.tar.gz", size, false);
        QVERIFY(archive);
        QCOMPARE(uint32_t(archive->size()), size);
        const QString path = sim.dir(QStringLiteral("log.tar.gz"));
        QVERIFY(writeFile(path, *archive));
        const auto members = runUpgradeFiles({QStringLiteral("untar"), path});
        QVERIFY(members);
        auto line = [](const QByteArray& name, const QByteArray& body) {
            return name + ' ' + QByteArray::number(body.size()) + ' '
                   + QCryptographicHash::hash(body, QCryptographicHash::Md5).toHex() + '\n';
        };
        QCOMPARE(*members, line("log/ai/factory.json", json) + line("log/messages", messages));
    }
};

QTEST_GUILESS_MAIN(TestSimUpgradeFlow)
#include "tst_simupgradeflow.moc"
