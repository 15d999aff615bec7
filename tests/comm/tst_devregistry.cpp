#include "comm/GlobalParams.h"
#include "tests/support/TestSupport.h"

#include <QSettings>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

using vexa::pc::GlobalParams;
using vexa::pc::test::readFile;
using vexa::pc::test::writeFile;
using DevInfo = GlobalParams::DevInfo;
using PrePosParam = GlobalParams::PrePosParam;

namespace {

// A settings file with one "dev_info" record per (serial, dev_time).
void writeRegistry(const QString& path, const QList<QPair<QString, qint64>>& records)
{
    QSettings writer(path, QSettings::IniFormat);
    writer.beginWriteArray(QStringLiteral("dev_info"));
    for (int i = 0; i < records.size(); ++i) {
        writer.setArrayIndex(i);
        writer.setValue(QStringLiteral("dev_name"), QStringLiteral("cam %1").arg(i));
        writer.setValue(QStringLiteral("dev_sn"), records.at(i).first);
        writer.setValue(QStringLiteral("dev_time"), records.at(i).second);
    }
    writer.endArray();
}

QStringList serials(GlobalParams& params, const QStringList& candidates)
{
    QStringList found;
    for (const QString& sn : candidates) {
        if (!params.getDevInfo(sn).dev_sn.isEmpty())
            found.append(sn);
    }
    return found;
}

}  // namespace

class TestDevRegistry : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    int m_count = 0;

    QString freshPath() { return m_dir.filePath(QStringLiteral("r%1.ini").arg(++m_count)); }

private slots:
    void registeringAKnownSerialRenamesIt()
    {
        const QString path = freshPath();
        writeRegistry(path, {{"SN1", 100}});
        GlobalParams params(path);
        PrePosParam preset;
        preset.x = 5;
        preset.used = true;
        params.setPreposParam(QStringLiteral("SN1"), preset, 1);
        params.addOneDevInfo(QStringLiteral("renamed"), QStringLiteral("SN1"));
        const DevInfo info = params.getDevInfo(QStringLiteral("SN1"));
        QCOMPARE(info.dev_name, QStringLiteral("renamed"));
        QCOMPARE(info.dev_time, qint64(100));
        QCOMPARE(info.dev_prepset[1].x, qint16(5));
        QCOMPARE(QSettings(path, QSettings::IniFormat).value("dev_info/size").toInt(), 1);
    }

    void newSerialIsStampedAndSaved()
    {
        const QString path = freshPath();
        GlobalParams params(path);
        const qint64 before = QDateTime::currentSecsSinceEpoch();
        params.addOneDevInfo(QStringLiteral("Camera 1"), QStringLiteral("SN9"));
        const DevInfo info = params.getDevInfo(QStringLiteral("SN9"));
        QVERIFY(info.dev_time >= before && info.dev_time <= QDateTime::currentSecsSinceEpoch());
        QCOMPARE(info.focus_mode, 0u);
        QSettings reader(path, QSettings::IniFormat);
        QCOMPARE(reader.value("dev_info/1/dev_sn").toString(), QStringLiteral("SN9"));
        QCOMPARE(reader.value("dev_info/1/dev_prepset/size").toInt(), 3);
    }

    void eviction_data()
    {
        QTest::addColumn<QList<qint64>>("times");
        QTest::addColumn<QString>("serial");   // registered as "new"
        QTest::addColumn<QString>("evicted");  // empty: nothing evicted
        QTest::addColumn<QString>("last");     // serial of the file's last element

        QTest::newRow("first of the equal oldest")
            << QList<qint64>{5, 3, 9, 3, 7, 8, 6, 4, 10, 11} << "NEW"
            << "S1"
            << "NEW";
        QTest::newRow("oldest last") << QList<qint64>{5, 6, 7, 8, 9, 10, 11, 12, 13, 1} << "NEW"
                                     << "S9"
                                     << "NEW";
        QTest::newRow("nine records, none evicted")
            << QList<qint64>{5, 3, 9, 3, 7, 8, 6, 4, 10} << "NEW"
            << ""
            << "NEW";
        // A known serial is renamed in place, even in a full registry.
        QTest::newRow("known serial in a full registry")
            << QList<qint64>{5, 3, 9, 3, 7, 8, 6, 4, 10, 11} << "S7"
            << ""
            << "S9";
        // Registration matches serials exactly: another case is another camera.
        QTest::newRow("known serial in another case")
            << QList<qint64>{5, 3, 9, 3, 7, 8, 6, 4, 10, 11} << "s7"
            << "S1"
            << "s7";
    }

    void eviction()
    {
        QFETCH(QList<qint64>, times);
        QFETCH(QString, serial);
        QFETCH(QString, evicted);
        QFETCH(QString, last);
        QList<QPair<QString, qint64>> records;
        QStringList all;
        for (int i = 0; i < times.size(); ++i) {
            records.append({QStringLiteral("S%1").arg(i), times.at(i)});
            all.append(QStringLiteral("S%1").arg(i));
        }
        const QString path = freshPath();
        writeRegistry(path, records);
        GlobalParams params(path);
        params.addOneDevInfo(QStringLiteral("new"), serial);

        QStringList candidates = all;
        if (!all.contains(serial))
            candidates.append(serial);
        QStringList expected = candidates;
        expected.removeAll(evicted);
        QCOMPARE(serials(params, candidates), expected);
        // The file holds the same records in the same order, a new one last.
        QSettings reader(path, QSettings::IniFormat);
        const int size = reader.value("dev_info/size").toInt();
        QCOMPARE(size, expected.size());
        QCOMPARE(reader.value(QStringLiteral("dev_info/%1/dev_sn").arg(size)).toString(), last);
        for (int i = 1; i <= size; ++i) {
            if (reader.value(QStringLiteral("dev_info/%1/dev_sn").arg(i)).toString() == serial)
                QCOMPARE(reader.value(QStringLiteral("dev_info/%1/dev_name").arg(i)).toString(),
                         QStringLiteral("new"));
        }
    }

    void registeringOnlyKeepsTen()
    {
        const QString path = freshPath();
        GlobalParams params(path);
        // Within one second the times are equal and the first registered is the first of them;
        // across a tick it is the oldest: either way it gives way.
        for (int i = 0; i <= 10; ++i)
            params.addOneDevInfo(QStringLiteral("cam"), QStringLiteral("R%1").arg(i));
        QSettings reader(path, QSettings::IniFormat);
        QCOMPARE(reader.value("dev_info/size").toInt(), 10);
        QCOMPARE(reader.value("dev_info/1/dev_sn").toString(), QStringLiteral("R1"));
        QCOMPARE(reader.value("dev_info/10/dev_sn").toString(), QStringLiteral("R10"));
        QVERIFY(params.getDevInfo(QStringLiteral("R0")).dev_sn.isEmpty());
    }

    void duplicateSerials()
    {
        const QString path = freshPath();
        writeRegistry(path, {{"DUP", 1}, {"DUP", 2}});
        GlobalParams params(path);
        params.setDevName(QStringLiteral("named"), QStringLiteral("DUP"));
        params.setDevFocusMode(7, QStringLiteral("DUP"));
        PrePosParam preset;
        preset.x = -3;
        preset.used = true;
        params.setPreposParam(QStringLiteral("DUP"), preset, 0);
        params.addOneDevInfo(QStringLiteral("again"), QStringLiteral("DUP"));

        // Names and focus mode go to the first record; a preset to every record.
        QSettings reader(path, QSettings::IniFormat);
        QCOMPARE(reader.value("dev_info/size").toInt(), 2);
        QCOMPARE(reader.value("dev_info/1/dev_name").toString(), QStringLiteral("again"));
        QCOMPARE(reader.value("dev_info/2/dev_name").toString(), QStringLiteral("cam 1"));
        QCOMPARE(reader.value("dev_info/1/focus_mode").toInt(), 7);
        QCOMPARE(reader.value("dev_info/2/focus_mode").toInt(), 0);
        QCOMPARE(reader.value("dev_info/1/dev_prepset/1/prepset_x").toInt(), -3);
        QCOMPARE(reader.value("dev_info/2/dev_prepset/1/prepset_x").toInt(), -3);
        QCOMPARE(params.getDevFocusMode(QStringLiteral("DUP")), 7u);
    }

    void unknownSerialReadsDefaults()
    {
        const QString path = freshPath();
        writeRegistry(path, {{"SN1", 1}});
        GlobalParams params(path);
        const DevInfo info = params.getDevInfo(QStringLiteral("nobody"));
        QCOMPARE(info.dev_name, QString());
        QCOMPARE(info.dev_sn, QString());
        QCOMPARE(info.dev_time, qint64(0));
        const PrePosParam preset = params.getPreposParam(QStringLiteral("nobody"), 1);
        QCOMPARE(preset.name, QString());
        QCOMPARE(preset.zoom, 1.0);
        QCOMPARE(preset.used, false);
        QCOMPARE(params.getDevFocusMode(QStringLiteral("nobody")), 0u);
    }

    void absurdArraySizeIsNotBelieved()
    {
        // A damaged size entry must not make start-up create records until memory runs out.
        const QString path = freshPath();
        QVERIFY(writeFile(path, "[dev_info]\nsize=2147483647\n1\\dev_sn=SN1\n1\\dev_time=5\n"));
        QTest::ignoreMessage(QtWarningMsg,
                             QRegularExpression(QStringLiteral("lists 2147483647 cameras")));
        GlobalParams params(path);
        QCOMPARE(params.getDevInfo(QStringLiteral("SN1")).dev_time, qint64(5));
        params.addOneDevInfo(QStringLiteral("new"), QStringLiteral("NEW"));
        QSettings reader(path, QSettings::IniFormat);
        QCOMPARE(reader.value("dev_info/size").toInt(), 1000);
        QCOMPARE(reader.value("dev_info/1/dev_sn").toString(), QStringLiteral("SN1"));
        QCOMPARE(reader.value("dev_info/1000/dev_sn").toString(), QStringLiteral("NEW"));
    }

    void moreThanTenFromTheFileStay()
    {
        QList<QPair<QString, qint64>> records;
        for (int i = 0; i < 12; ++i)
            records.append({QStringLiteral("S%1").arg(i), i + 1});
        const QString path = freshPath();
        writeRegistry(path, records);
        GlobalParams params(path);
        params.addOneDevInfo(QStringLiteral("new"), QStringLiteral("NEW"));
        QCOMPARE(QSettings(path, QSettings::IniFormat).value("dev_info/size").toInt(), 12);
        QVERIFY(params.getDevInfo(QStringLiteral("S0")).dev_sn.isEmpty());
    }

    void presetIndexOutsideRange_data()
    {
        QTest::addColumn<int>("index");
        QTest::newRow("-1") << -1;
        QTest::newRow("3") << 3;
    }

    void presetIndexOutsideRange()
    {
        QFETCH(int, index);
        const QString path = freshPath();
        writeRegistry(path, {{"SN1", 1}});
        GlobalParams params(path);
        const QByteArray before = readFile(path);
        const PrePosParam got = params.getPreposParam(QStringLiteral("SN1"), index);
        QCOMPARE(got.x, qint16(0));
        QCOMPARE(got.y, qint16(0));
        QCOMPARE(got.z, qint16(0));
        QCOMPARE(got.name, QString());
        QCOMPARE(got.zoom, 1.0);
        QCOMPARE(got.used, false);
        PrePosParam preset;
        preset.x = 9;
        params.setPreposParam(QStringLiteral("SN1"), preset, index);
        QCOMPARE(readFile(path), before);  // nothing saved
    }

    void unknownSerialStillSavesPreset()
    {
        const QString path = freshPath();
        GlobalParams params(path);
        params.setPreposParam(QStringLiteral("nobody"), PrePosParam(), 0);
        QVERIFY(QFile::exists(path));
        QCOMPARE(params.getPreposParam(QStringLiteral("nobody"), 0).zoom, 1.0);
    }

    void serialCaseRules()
    {
        const QString path = freshPath();
        writeRegistry(path, {{"AB12", 1}});
        GlobalParams params(path);
        const QByteArray before = readFile(path);
        QCOMPARE(params.getDevInfo(QStringLiteral("ab12")).dev_sn, QStringLiteral("AB12"));
        params.setDevName(QStringLiteral("other"), QStringLiteral("ab12"));
        QCOMPARE(params.getDevInfo(QStringLiteral("AB12")).dev_name, QStringLiteral("cam 0"));
        QCOMPARE(readFile(path), before);  // an unknown serial saves nothing
        params.setDevName(QStringLiteral("other"), QStringLiteral("AB12"));
        QCOMPARE(params.getDevInfo(QStringLiteral("AB12")).dev_name, QStringLiteral("other"));
        params.setDevFocusMode(2, QStringLiteral("AB12"));
        QCOMPARE(params.getDevFocusMode(QStringLiteral("ab12")), 0u);
        PrePosParam preset;
        preset.used = true;
        params.setPreposParam(QStringLiteral("AB12"), preset, 0);
        QCOMPARE(params.getPreposParam(QStringLiteral("ab12"), 0).used, false);
        QCOMPARE(params.getPreposParam(QStringLiteral("AB12"), 0).used, true);
    }

    void focusModeIsNotSavedAtOnce()
    {
        const QString path = freshPath();
        writeRegistry(path, {{"SN1", 1}});
        GlobalParams params(path);
        params.setDevFocusMode(1, QStringLiteral("SN1"));
        QCOMPARE(params.getDevFocusMode(QStringLiteral("SN1")), 1u);
        QCOMPARE(QSettings(path, QSettings::IniFormat).value("dev_info/1/focus_mode").toInt(), 0);
        params.saveParams();
        QCOMPARE(QSettings(path, QSettings::IniFormat).value("dev_info/1/focus_mode").toInt(), 1);
    }

    void presetsRoundTripThroughTheFile()
    {
        const QString path = freshPath();
        PrePosParam preset;
        preset.x = -1200;
        preset.y = -32768;
        preset.z = 32767;
        preset.name = QStringLiteral("Desk");
        preset.zoom = 1.75;
        preset.used = true;
        {
            GlobalParams params(path);
            params.addOneDevInfo(QStringLiteral("cam"), QStringLiteral("SN1"));
            params.setPreposParam(QStringLiteral("SN1"), preset, 2);
        }
        QSettings reader(path, QSettings::IniFormat);
        QCOMPARE(reader.value("dev_info/1/dev_prepset/3/prepset_x").toString(),
                 QStringLiteral("-1200"));
        QCOMPARE(reader.value("dev_info/1/dev_prepset/1/name").toString(), QString());

        GlobalParams again(path);
        const PrePosParam got = again.getPreposParam(QStringLiteral("SN1"), 2);
        QCOMPARE(got.x, qint16(-1200));
        QCOMPARE(got.y, qint16(-32768));
        QCOMPARE(got.z, qint16(32767));
        QCOMPARE(got.name, QStringLiteral("Desk"));
        QCOMPARE(got.zoom, 1.75);
        QCOMPARE(got.used, true);
        // A fresh record's empty names stay empty; only a missing key takes the default name.
        QCOMPARE(again.getPreposParam(QStringLiteral("SN1"), 0).name, QString());
    }

    void missingKeysTakeDefaults()
    {
        const QString path = freshPath();
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("[dev_info]\nsize=2\n2\\dev_sn=SN2\n2\\dev_prepset\\size=5\n"
                   "2\\dev_prepset\\4\\prepset_x=7\n2\\dev_prepset\\1\\used=true\n");
        file.close();
        GlobalParams params(path);
        const DevInfo first = params.getDevInfo(QStringLiteral("null"));
        QCOMPARE(first.dev_name, QStringLiteral("0"));
        QCOMPARE(first.dev_time, qint64(0));
        QCOMPARE(first.dev_prepset[0].name, QString());  // no dev_prepset array at all
        const DevInfo second = params.getDevInfo(QStringLiteral("SN2"));
        QCOMPARE(second.dev_name, QStringLiteral("1"));
        QCOMPARE(second.dev_prepset[0].used, true);
        QCOMPARE(second.dev_prepset[0].name, QStringLiteral("Preset Location 1"));
        QCOMPARE(second.dev_prepset[2].name, QStringLiteral("Preset Location 3"));
        QCOMPARE(second.dev_prepset[2].zoom, 1.0);
        QCOMPARE(second.dev_prepset[2].x, qint16(0));  // the fourth element is not read
    }

    void printWritesOneDebugLineAField()
    {
        DevInfo info;
        info.dev_name = QStringLiteral("Desk cam");
        info.dev_sn = QStringLiteral("SN42");
        info.dev_time = 1700000000;
        info.dev_prepset[1].x = -1200;
        info.dev_prepset[1].name = QStringLiteral("Door");
        info.dev_prepset[1].used = true;
        static QStringList lines;
        lines.clear();
        const QtMessageHandler previous = qInstallMessageHandler(
            [](QtMsgType type, const QMessageLogContext&, const QString& text) {
                if (type == QtDebugMsg)
                    lines.append(text);
            });
        GlobalParams(freshPath()).printDevInfo(info);
        qInstallMessageHandler(previous);
        // Building the address pool logs the local segments; only the record's lines count.
        lines.erase(
            std::remove_if(lines.begin(), lines.end(),
                           [](const QString& l) { return l.startsWith(QStringLiteral("ip =")); }),
            lines.end());
        // dev_name, dev_sn, dev_time, then x, y, z, name and used of each of the three presets.
        QCOMPARE(lines.size(), 18);
        QVERIFY(lines.at(0).contains(QStringLiteral("Desk cam")));
        QVERIFY(lines.at(1).contains(QStringLiteral("SN42")));
        QVERIFY(lines.at(2).contains(QStringLiteral("1700000000")));
        QVERIFY(lines.at(8).contains(QStringLiteral("-1200")));
        QVERIFY(lines.at(11).contains(QStringLiteral("Door")));
        for (int preset = 0; preset < 3; ++preset) {
            const QString used = preset == 1 ? QStringLiteral("true") : QStringLiteral("false");
            QVERIFY(lines.at(7 + 5 * preset).endsWith(used));
        }
    }

    void concurrentUseFromSeveralThreads()
    {
        GlobalParams params(freshPath());
        for (int i = 0; i < 10; ++i)
            params.addOneDevInfo(QStringLiteral("c%1").arg(i), QStringLiteral("S%1").arg(i));
        QList<QThread*> threads;
        for (int t = 0; t < 4; ++t) {
            threads.append(QThread::create([&params, t] {
                for (int i = 0; i < 300; ++i) {
                    const QString sn = QStringLiteral("S%1").arg(i % 10);
                    if (t == 0 && i % 30 == 0)
                        params.addOneDevInfo(QStringLiteral("n"), QStringLiteral("T%1").arg(i));
                    params.setDevFocusMode(static_cast<quint32>(i), sn);
                    params.getPreposParam(sn, i % 3);
                    params.getDevInfo(sn);
                }
            }));
            threads.last()->start();
        }
        for (QThread* thread : threads) {
            QVERIFY(thread->wait(30000));
            delete thread;
        }
        QCOMPARE(params.getDevInfo(QStringLiteral("T270")).dev_sn, QStringLiteral("T270"));
    }
};

QTEST_GUILESS_MAIN(TestDevRegistry)
#include "tst_devregistry.moc"
