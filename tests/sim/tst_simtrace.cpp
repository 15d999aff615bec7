#include "SimTestSupport.h"
#include "sim/control/SimTrace.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

using namespace vexa::pc::sim;
using vexa::pc::platform::UvcRequest;
using vexa::pc::sim::test::SimFixture;

class TestSimTrace : public QObject
{
    Q_OBJECT

private slots:
    void recordsRequestsWithTheirBytes()
    {
        SimFixture sim;
        sim.backend->bus().trace().clear();
        sim.set(1, 0x0B, QByteArray::fromHex("9600"), 2);  // zoom 150
        sim.get(UvcRequest::GetCur, 1, 0x0B, 2);
        sim.get(UvcRequest::GetCur, 1, 0x0B, 3);  // wrong length: stalls
        const auto records = sim.backend->bus().trace().records();
        QCOMPARE(records.size(), 3);
        QCOMPARE(records.at(0).request, UvcRequest::SetCur);
        QCOMPARE(records.at(0).data.toHex(), QByteArray("9600"));
        QCOMPARE(records.at(0).result, 2);
        QCOMPARE(records.at(1).data.toHex(), QByteArray("9600"));
        QCOMPARE(records.at(2).result, -1);
        QVERIFY(records.at(2).data.isEmpty());
        QCOMPARE(records.at(2).length, 3);
        QVERIFY(records.at(0).tMs <= records.at(2).tMs);
    }

    void writesJsonLines()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("trace.jsonl"));
        SimBus bus;
        QVERIFY(bus.trace().setFile(path));
        SimCameraConfig config;
        config.locationId = 0x14200000;
        const auto camera = bus.attach(config);
        const auto control = bus.openVideoControl(SimBus::refOf(*camera));
        uint8_t frame[60] = {0xAA, 0x00, 0x0C, 0x12, 0x00, 0x01,
                             0x43, 0xE4, 0x00, 0xE8, 0x80, 0x10};
        control->request(UvcRequest::SetCur, 6, 2, frame, 60);
        uint8_t reply[60] = {};
        control->request(UvcRequest::GetCur, 6, 2, reply, 60);
        uint8_t info = 0;
        control->request(UvcRequest::GetInfo, 6, 2, &info, 1);
        control->request(UvcRequest::GetCur, 6, 9, reply, 60);
        bus.detach(0x14200000);

        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QStringList lines = QString::fromLatin1(file.readAll()).split(QLatin1Char('\n'));
        QCOMPARE(lines.takeLast(), QString());
        const QRegularExpression time(QStringLiteral("^\\{\"t_ms\":\\d+,"));
        for (QString& line : lines) {
            QVERIFY2(time.match(line).hasMatch(), qPrintable(line));
            line.replace(time, QStringLiteral("{"));
        }
        const QString zeros(2 * 43, QLatin1Char('0'));
        const QStringList expected{
            R"({"loc":"0x14200000","event":"attach"})",
            QStringLiteral(
                R"({"loc":"0x14200000","unit":6,"sel":2,"req":"SET_CUR","len":60,"data":"aa000c12000143e400e88010%1","result":60})")
                .arg(QString(2 * 48, QLatin1Char('0'))),
            QStringLiteral(
                R"({"loc":"0x14200000","unit":6,"sel":2,"req":"GET_CUR","len":60,"data":"aa001101000153b4008e8010000f080301%1","result":60})")
                .arg(zeros),
            R"({"loc":"0x14200000","unit":6,"sel":2,"req":"GET_INFO","len":1,"data":"03","result":1})",
            R"({"loc":"0x14200000","unit":6,"sel":9,"req":"GET_CUR","len":60,"data":"","result":-1})",
            R"({"loc":"0x14200000","event":"detach"})",
        };
        QCOMPARE(lines, expected);
    }

    void requestNames()
    {
        const QStringList names{"SET_CUR", "GET_CUR", "GET_MIN",  "GET_MAX",
                                "GET_RES", "GET_LEN", "GET_INFO", "GET_DEF"};
        const int codes[] = {0x01, 0x81, 0x82, 0x83, 0x84, 0x85, 0x86, 0x87};
        for (int i = 0; i < names.size(); ++i)
            QCOMPARE(SimTrace::requestName(UvcRequest(codes[i])), names.at(i));
    }
};

QTEST_GUILESS_MAIN(TestSimTrace)
#include "tst_simtrace.moc"
