#include "comm/GlobalParams.h"
#include "tests/comm/SavedSettings.h"
#include "tests/support/TestSupport.h"

#include <QSettings>
#include <QSignalSpy>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QtTest>

#include <functional>

using vexa::pc::GlobalParams;
using vexa::pc::test::readFile;
using vexa::pc::test::writeFile;

namespace {

// Every key of a settings file as "group/key" -> text, read back with a fresh reader.
QMap<QString, QString> fileKeys(const QString& path)
{
    QSettings reader(path, QSettings::IniFormat);
    QMap<QString, QString> keys;
    for (const QString& key : reader.allKeys())
        keys.insert(key, reader.value(key).toString());
    return keys;
}

QString machineId()
{
    return QString::fromUtf8(QSysInfo::machineUniqueId());
}

// The warnings raised while `work` runs.
QStringList warningsDuring(const std::function<void()>& work)
{
    static QStringList warnings;
    warnings.clear();
    const QtMessageHandler previous = qInstallMessageHandler(
        [](QtMsgType type, const QMessageLogContext&, const QString& message) {
            if (type == QtWarningMsg)
                warnings.append(message);
        });
    work();
    qInstallMessageHandler(previous);
    return warnings;
}

}  // namespace

class TestGlobalParams : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    int m_fileCount = 0;

    QString freshPath() { return m_dir.filePath(QStringLiteral("s%1.ini").arg(++m_fileCount)); }

private slots:
    void initTestCase() { QVERIFY(m_dir.isValid()); }

    void defaultsWithoutFile()
    {
        GlobalParams params(freshPath());
        QCOMPARE(params.fw_query_url.endsWith(QLatin1String(":10010/firmware/dev_query/")), true);
        QVERIFY(params.fw_query_url.startsWith(QLatin1String("http://")));
        QCOMPARE(params.host_ip, QStringLiteral("192.168.88.20"));
        QCOMPARE(params.host_ip_prefix, QStringLiteral("192.168."));
        QCOMPARE(params.host_ip_seg_start, 89);
        QCOMPARE(params.host_ip_seg_end, 128);
        QCOMPARE(params.host_port, quint16(10086));
        QCOMPARE(params.device_port, quint16(10086));
        QCOMPARE(params.branch, QStringLiteral("XB_E"));
        QCOMPARE(params.platform, QStringLiteral("Hi3516DV300"));
        QCOMPARE(params.product, QStringLiteral("Kalven_vuro_2P"));
        QCOMPARE(params.seqid, QString());
        QCOMPARE(params.status, QStringLiteral("debug"));
        QCOMPARE(params.version, QStringLiteral("0.0.0.0"));
        QCOMPARE(params.upgrade_method, 0);
        QCOMPARE(params.preset_speed_ref, 20.0);
        QCOMPARE(params.ctrl_speed_ref, 30.0);
        QCOMPARE(params.language_type, -1);
        QCOMPARE(params.pc_branch, QStringLiteral("XB_E"));
        QCOMPARE(params.pc_platform, QStringLiteral("Linux_x64"));
        QCOMPARE(params.pc_status, QStringLiteral("release"));
        QCOMPARE(params.pc_seqid, machineId());
        QCOMPARE(params.pc_macos_monterey, false);
        QCOMPARE(params.auto_framing_tips, false);
        QCOMPARE(params.remote_ctrl_tips, false);
        QCOMPARE(params.pc_virtual_bg, true);
        QCOMPARE(params.ug_info_type, 0);
        QCOMPARE(params.font, QStringLiteral("SourceHanSansCN-Bold.otf"));
        QCOMPARE(params.shortcut_range, 0);
        QCOMPARE(params.shortcut_ext, false);
        QCOMPARE(params.fallback_enable, true);
        QCOMPARE(params.upgrade_manual_url_zh,
                 QStringLiteral("https://www.kalven.com/zh/support/vistrel-upgrade-manual"));
        QCOMPARE(params.upgrade_manual_url_en,
                 QStringLiteral("https://www.kalven.com/en/support/vistrel-upgrade-manual"));
        QCOMPARE(params.remote_ctrl_shop_url_zh,
                 QStringLiteral("https://shop.kalven.example.cn/vuro-remote-controller"));
        QCOMPARE(params.remote_ctrl_shop_url,
                 QStringLiteral("https://store.kalven.example/vuro-remote-controller"));
    }

    void firstSaveWritesEverySavedKeyAndNoOther()
    {
        const QString path = freshPath();
        {
            GlobalParams params(path);
            params.saveParams();
        }
        const QMap<QString, QString> keys = fileKeys(path);
        const QStringList expected{"cloud_server/fw_query_url",
                                   "dev_info/size",
                                   "gimbal_ctrl/ctrl_speed_ref",
                                   "gimbal_ctrl/preset_speed_ref",
                                   "language/language_type",
                                   "local_server/host_ip",
                                   "local_server/host_ip_prefix",
                                   "local_server/host_ip_seg_end",
                                   "local_server/host_ip_seg_start",
                                   "local_server/host_port",
                                   "others/fallback_enable",
                                   "others/shortcut_ext",
                                   "others/shortcut_range",
                                   "product_info/branch",
                                   "product_info/device_port",
                                   "product_info/platform",
                                   "product_info/product",
                                   "product_info/seqid",
                                   "product_info/status",
                                   "product_info/version",
                                   "software_pc/auto_framing_tips",
                                   "software_pc/pc_branch",
                                   "software_pc/pc_macos_monterey",
                                   "software_pc/pc_platform",
                                   "software_pc/pc_seqid",
                                   "software_pc/pc_status",
                                   "software_pc/pc_virtual_bg",
                                   "software_pc/remote_ctrl_tips"};
        QCOMPARE(QStringList(keys.keys()), expected);
        QCOMPARE(keys.value("dev_info/size"), QStringLiteral("0"));
        QCOMPARE(keys.value("language/language_type"), QStringLiteral("-1"));
        QCOMPARE(keys.value("others/shortcut_ext"), QStringLiteral("0"));
        QCOMPARE(keys.value("others/fallback_enable"), QStringLiteral("true"));
        QCOMPARE(keys.value("local_server/host_port"), QStringLiteral("10086"));
        QCOMPARE(keys, vexa::pc::test::savedDefaultSettings(machineId(), -1));
    }

    void fileValuesAndTheirRoundTrip_data()
    {
        QTest::addColumn<QByteArray>("ini");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QVariant>("inMemory");
        QTest::addColumn<QString>("written");  // null: the key must stay as the file had it

        QTest::newRow("shortcut_ext true written as 1")
            << QByteArray("[others]\nshortcut_ext=true\n") << "others/shortcut_ext"
            << QVariant(true) << "1";
        QTest::newRow("shortcut_ext 1 read as true")
            << QByteArray("[others]\nshortcut_ext=1\n") << "others/shortcut_ext" << QVariant(true)
            << "1";
        QTest::newRow("shortcut_ext false") << QByteArray("[others]\nshortcut_ext=false\n")
                                            << "others/shortcut_ext" << QVariant(false) << "0";
        QTest::newRow("host_port keeps 16 bits")
            << QByteArray("[local_server]\nhost_port=70000\n") << "local_server/host_port"
            << QVariant(4464) << "4464";
        QTest::newRow("non-numeric integer gives 0")
            << QByteArray("[local_server]\nhost_ip_seg_start=abc\n")
            << "local_server/host_ip_seg_start" << QVariant(0) << "0";
        QTest::newRow("upgrade_method kept, never written")
            << QByteArray("[others]\nupgrade_method=1\n") << "others/upgrade_method" << QVariant(1)
            << QString();
        QTest::newRow("ug_info_type kept") << QByteArray("[others]\nug_info_type=2\n")
                                           << "others/ug_info_type" << QVariant(2) << QString();
        QTest::newRow("font kept") << QByteArray("[others]\nfont=Other.otf\n") << "others/font"
                                   << QVariant("Other.otf") << QString();
        QTest::newRow("upgrade manual page kept")
            << QByteArray("[others]\nupgrade_manual_url_en=http://manual.example/en\n")
            << "others/upgrade_manual_url_en" << QVariant("http://manual.example/en") << QString();
        QTest::newRow("remote controller shop kept")
            << QByteArray("[others]\nremote_ctrl_shop_url_zh=http://shop.example/zh\n")
            << "others/remote_ctrl_shop_url_zh" << QVariant("http://shop.example/zh") << QString();
        QTest::newRow("pc_seqid of the file ignored")
            << QByteArray("[software_pc]\npc_seqid=stale\n") << "software_pc/pc_seqid"
            << QVariant(machineId()) << machineId();
        QTest::newRow("boolean 0 is false")
            << QByteArray("[software_pc]\npc_virtual_bg=0\n") << "software_pc/pc_virtual_bg"
            << QVariant(false) << "false";
        QTest::newRow("real") << QByteArray("[gimbal_ctrl]\nctrl_speed_ref=12.5\n")
                              << "gimbal_ctrl/ctrl_speed_ref" << QVariant(12.5) << "12.5";
        QTest::newRow("language") << QByteArray("[language]\nlanguage_type=4\n")
                                  << "language/language_type" << QVariant(4) << "4";
    }

    void fileValuesAndTheirRoundTrip()
    {
        QFETCH(QByteArray, ini);
        QFETCH(QString, key);
        QFETCH(QVariant, inMemory);
        QFETCH(QString, written);
        const QString path = freshPath();
        QVERIFY(writeFile(path, ini));
        const QString before = fileKeys(path).value(key);
        {
            GlobalParams params(path);
            QCOMPARE(memberValue(params, key.section('/', 1)), inMemory);
            params.saveParams();
            params.saveParams();
        }
        QCOMPARE(fileKeys(path).value(key), written.isNull() ? before : written);
    }

    void productInfo()
    {
        const QString path = freshPath();
        QVERIFY(writeFile(path, "[product_info]\nseqid=old\nproduct=P\n"));
        GlobalParams params(path);
        const QJsonObject info = params.getProductInfo();
        QCOMPARE(info.value("product").toString(), QStringLiteral("P"));
        QCOMPARE(info.value("seqid").toString(), QStringLiteral("old"));
        QCOMPARE(info.value("pkg_type").toInt(-1), 1);
        QCOMPARE(info.size(), 7);

        params.setProductInfo(QJsonObject{{"product", "Q"}, {"branch", "B"}, {"platform", 7}});
        QCOMPARE(params.product, QStringLiteral("Q"));
        QCOMPARE(params.branch, QStringLiteral("B"));
        QCOMPARE(params.platform, QString());  // not a text
        QCOMPARE(params.seqid, QString());     // missing
        QCOMPARE(fileKeys(path).value("product_info/seqid"), QStringLiteral("old"));
        params.saveParams();
        QCOMPARE(fileKeys(path).value("product_info/seqid"), QString());
    }

    void pcSoftwareInfo()
    {
        GlobalParams params(freshPath());
        QCOMPARE(GlobalParams::getPcSoftwareVer(), QStringLiteral("1.3.8.15"));
        const QJsonObject expected{{"product", "Kalven_vuro_pc"},
                                   {"branch", "XB_E"},
                                   {"platform", "Linux_x64"},
                                   {"status", "release"},
                                   {"version", "1.3.8.15"},
                                   {"seqid", machineId()},
                                   {"pkg_type", 0}};
        QCOMPARE(params.getPcSoftwareInfo(), expected);
    }

    void savedAtDestruction()
    {
        const QString path = freshPath();
        {
            GlobalParams params(path);
            params.language_type = 3;
        }
        QCOMPARE(fileKeys(path).value("language/language_type"), QStringLiteral("3"));
    }

    // Saves from the window's thread go to a writer thread: the file reaches the same keys and
    // values as when written at once, the newest state wins, and it is on disk once the
    // instance is gone.
    void backgroundSavesWriteWhatSavingAtOnceWrites()
    {
        const auto play = [](GlobalParams& params) {
            params.language_type = 4;
            params.shortcut_ext = true;
            params.addOneDevInfo(QStringLiteral("Camera 1"), QStringLiteral("SN1"));
            params.addOneDevInfo(QStringLiteral("Camera 2"), QStringLiteral("SN2"));
            for (int i = 0; i < 20; ++i)
                params.setDevName(QStringLiteral("desk %1").arg(i), QStringLiteral("SN1"));
            params.setPreposParam(QStringLiteral("SN2"),
                                  {1, -2, 3, QStringLiteral("door"), 1.5, true}, 2);
        };
        const QString atOnce = freshPath();
        const QString inBackground = freshPath();
        {
            GlobalParams params(atOnce);
            play(params);
        }
        {
            GlobalParams params(inBackground, GlobalParams::LocalAddresses::system(),
                                GlobalParams::SaveInBackground);
            play(params);
            QTRY_COMPARE(fileKeys(inBackground).value("dev_info/1/dev_name"),
                         QStringLiteral("desk 19"));
            params.language_type = 2;
            params.saveParams();
        }
        QMap<QString, QString> expected = fileKeys(atOnce);
        QVERIFY(expected.size() > 30);
        QVERIFY(expected.contains("dev_info/2/dev_time"));
        // The registration times may fall in different seconds.
        expected.remove("dev_info/1/dev_time");
        expected.remove("dev_info/2/dev_time");
        expected["language/language_type"] = QStringLiteral("2");
        QMap<QString, QString> written = fileKeys(inBackground);
        written.remove("dev_info/1/dev_time");
        written.remove("dev_info/2/dev_time");
        QCOMPARE(written, expected);
        QCOMPARE(written.value("dev_info/2/dev_prepset/3/name"), QStringLiteral("door"));
    }

    void failedBackgroundSaveIsReported()
    {
        QVERIFY(writeFile(m_dir.filePath(QStringLiteral("plain2")), "a file, not a folder"));
        const QStringList warnings = warningsDuring([this] {
            GlobalParams params(m_dir.filePath(QStringLiteral("plain2/settings.ini")),
                                GlobalParams::LocalAddresses::system(),
                                GlobalParams::SaveInBackground);
            params.saveParams();
        });
        QVERIFY(!warnings.isEmpty());
        for (const QString& warning : warnings)
            QVERIFY2(warning.startsWith(QLatin1String("Cannot write settings file")),
                     qPrintable(warning));
    }

    void failedSaveIsReported()
    {
        QVERIFY(writeFile(m_dir.filePath(QStringLiteral("plain")), "a file, not a folder"));
        GlobalParams params(m_dir.filePath(QStringLiteral("plain/settings.ini")));
        QTest::ignoreMessage(QtWarningMsg,
                             QRegularExpression(QStringLiteral("^Cannot write settings file")));
        params.saveParams();
        QTest::ignoreMessage(QtWarningMsg,
                             QRegularExpression(QStringLiteral("^Cannot write settings file")));
    }

    void fileWithFormatErrorIsStillSavedWithoutFailureReport()
    {
        const QString path = freshPath();
        // An unclosed section header: the reader flags a format error but keeps the rest.
        QVERIFY(writeFile(path, "[others\nx=1\n[language]\nlanguage_type=3\n"));
        const QStringList warnings = warningsDuring([&path] {
            GlobalParams params(path);
            QCOMPARE(params.language_type, 3);
            params.language_type = 5;
            params.saveParams();
        });
        QCOMPARE(warnings, QStringList());
        QCOMPARE(fileKeys(path).value("language/language_type"), QStringLiteral("5"));
    }

    void settingsFileIsTheUserCopyElseTheInstalledDefaultsReadOnly()
    {
        const QString dataDir = m_dir.filePath(QStringLiteral("data"));
        const QString installDir = m_dir.filePath(QStringLiteral("install"));
        const QString userCopy = dataDir + QStringLiteral("/config/kalven_macos.ini");

        const GlobalParams::SettingsFile withoutCopy = GlobalParams::settingsFileFor(dataDir,
                                                                                     installDir);
        QCOMPARE(withoutCopy.path, installDir + QStringLiteral("/config/kalven_macos.ini"));
        QVERIFY(!withoutCopy.writable);

        QVERIFY(QDir().mkpath(QFileInfo(userCopy).path()));
        QVERIFY(writeFile(userCopy, "[language]\nlanguage_type=1\n"));
        const GlobalParams::SettingsFile withCopy = GlobalParams::settingsFileFor(dataDir,
                                                                                  installDir);
        QCOMPARE(withCopy.path, userCopy);
        QVERIFY(withCopy.writable);
    }

    void processSavesOnlyIntoItsDataFolder_data()
    {
        QTest::addColumn<bool>("withUserCopy");
        QTest::newRow("no user copy: the defaults are only read") << false;
        QTest::newRow("user copy: it takes the saves") << true;
    }

    // A process whose data folder holds no settings (a tool, a test, a folder that could not be
    // prepared) once saved over the installed defaults, and every later user started from them.
    void processSavesOnlyIntoItsDataFolder()
    {
        QFETCH(bool, withUserCopy);
        QTemporaryDir root;
        QVERIFY(root.isValid());
        const QString installDir = root.filePath(QStringLiteral("install"));
        const QString helper = installDir + QStringLiteral("/bin/settings_save_helper");
        const QString shipped = installDir + QStringLiteral("/config/kalven_macos.ini");
        QVERIFY(QDir().mkpath(installDir + QStringLiteral("/bin")));
        QVERIFY(QDir().mkpath(installDir + QStringLiteral("/config")));
        QVERIFY(QFile::copy(
            QCoreApplication::applicationDirPath() + QStringLiteral("/settings_save_helper"),
            helper));
        const QByteArray defaults =
            readFile(vexa::pc::test::sourceDir() + QStringLiteral("/config/kalven_macos.ini"));
        QVERIFY(!defaults.isEmpty());
        QVERIFY(writeFile(shipped, defaults));

        const QString dataHome = root.filePath(QStringLiteral("data"));
        const QString userCopy = dataHome
                                 + QStringLiteral("/KALVEN_Vistrel/config/kalven_macos.ini");
        if (withUserCopy) {
            QVERIFY(QDir().mkpath(QFileInfo(userCopy).path()));
            QVERIFY(writeFile(userCopy, "[language]\nlanguage_type=1\n"));
        }

        QProcess process;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("XDG_DATA_HOME"), dataHome);
        process.setProcessEnvironment(environment);
        process.start(helper, QStringList());
        QVERIFY2(process.waitForFinished(60000), qPrintable(process.errorString()));
        QCOMPARE(process.exitStatus(), QProcess::NormalExit);
        QCOMPARE(process.exitCode(), 0);

        QCOMPARE(readFile(shipped), defaults);
        if (withUserCopy)
            QCOMPARE(fileKeys(userCopy).value(QStringLiteral("language/language_type")),
                     QStringLiteral("5"));
        else
            QVERIFY(!QFile::exists(userCopy));
    }

    void upgradeProgressCrossesThreadsQueued()
    {
        GlobalParams params(freshPath());
        QObject receiver;
        QThread other;
        receiver.moveToThread(&other);
        other.start();
        QAtomicInt seen = -1;
        connect(
            &params, &GlobalParams::devUpgradeProgress, &receiver,
            [&seen](GlobalParams::UgProgressEnum type, const QString&, const QString&) {
                seen = type;
            },
            Qt::QueuedConnection);
        emit params.devUpgradeProgress(GlobalParams::UgFinished, QStringLiteral("uuid"),
                                       QStringLiteral("done"));
        QTRY_COMPARE(seen.loadRelaxed(), 3);
        other.quit();
        other.wait();
    }

private:
    static QVariant memberValue(const GlobalParams& p, const QString& name)
    {
        const QMap<QString, QVariant> members{
            {"shortcut_ext", p.shortcut_ext},
            {"host_port", int(p.host_port)},
            {"host_ip_seg_start", p.host_ip_seg_start},
            {"upgrade_method", p.upgrade_method},
            {"ug_info_type", p.ug_info_type},
            {"font", p.font},
            {"pc_seqid", p.pc_seqid},
            {"pc_virtual_bg", p.pc_virtual_bg},
            {"ctrl_speed_ref", p.ctrl_speed_ref},
            {"language_type", p.language_type},
            {"upgrade_manual_url_en", p.upgrade_manual_url_en},
            {"remote_ctrl_shop_url_zh", p.remote_ctrl_shop_url_zh}};
        return members.value(name);
    }
};

QTEST_GUILESS_MAIN(TestGlobalParams)
#include "tst_globalparams.moc"
