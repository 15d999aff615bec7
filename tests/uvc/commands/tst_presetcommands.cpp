// Preset positions on extension-unit selector 7 against the simulated camera: the requests on
// the wire, names cut to what a query can read back, queries of present, absent and oversized
// records, moves to a preset and failed transfers.
#include "tests/uvc/CommandCamera.h"

#include <QtTest>

#include <cstring>

using namespace vexa::pc;
using platform::UvcRequest;
using sim::SimTransferTarget;
using test::CommandCamera;

namespace {

constexpr int kPresetSelector = 7;

UvcPreSetPosInfo record(uint8_t id, int16_t x, int16_t y, int16_t z, uint16_t zoom,
                        const QByteArray& name)
{
    UvcPreSetPosInfo info;
    info.id = id;
    info.x = x;
    info.y = y;
    info.z = z;
    info.zoom = zoom;
    info.nameLen = static_cast<uint8_t>(name.size());
    std::memcpy(info.name, name.constData(), size_t(std::min<int>(name.size(), sizeof info.name)));
    return info;
}

QByteArray nameOf(const UvcPreSetPosInfo& info)
{
    return QByteArray(info.name, info.nameLen);
}

QByteArray padded(const QByteArray& bytes)
{
    return bytes + QByteArray(60 - bytes.size(), '\0');
}

// A raw add request as the camera takes it, for records this host would never send.
bool storeRaw(UvcDevice& device, int xu, uint8_t id, const QByteArray& name)
{
    QByteArray request = QByteArray::fromHex("00") + char(id) + QByteArray(8, '\0')
                         + char(name.size()) + name;
    request = padded(request.left(60));
    return device.setDataWithLengthSelectorUnitId(
               reinterpret_cast<const uint8_t*>(request.constData()), 60, kPresetSelector, xu)
           == 60;
}

}  // namespace

class TestPresetCommands : public QObject
{
    Q_OBJECT

private slots:
    void addOnTheWire_data();
    void addOnTheWire();
    void oversizedOrMissingRecordIsNotSent();
    void presetRoundTrip();
    void removedPresetReadsAbsent();
    void queryRefusesNamesTheAnswerCannotHold();
    void triggerMovesToThePreset();
    void failedTransfers_data();
    void failedTransfers();
    void shortAnswerHoldingTheRecordIsAccepted();
};

// Expected requests from tests/uvc/command_vectors.py, up to the name's end; the rest is zero.
void TestPresetCommands::addOnTheWire_data()
{
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<int>("id");
    QTest::addColumn<QByteArray>("request");
    QTest::addColumn<int>("storedNameLength");

    QTest::newRow("slot 2") << QByteArray("Preset Location 3") << 2
                            << QByteArray::fromHex(
                                   "0002960090e80032fa0011507265736574204c6f636174696f6e2033")
                            << 17;
    // 24 two-byte characters and one ASCII letter: 49 bytes, cut before the character that
    // would straddle byte 47.
    QTest::newRow("49-byte UTF-8 name")
        << (QString(24, QChar(0xE9)) + "x").toUtf8() << 0
        << QByteArray::fromHex(
               "000001000200030064002ec3a9c3a9c3a9c3a9c3a9c3a9c3a9c3a9c3a9c3a9c3a9c3a9"
               "c3a9c3a9c3a9c3a9c3a9c3a9c3a9c3a9c3a9c3a9c3a9")
        << 46;
    QTest::newRow("48-byte ASCII name")
        << QByteArray(48, 'A') << 1
        << QByteArray::fromHex("0001fffffefffdff90012f") + QByteArray(47, 'A') << 47;
}

void TestPresetCommands::addOnTheWire()
{
    QFETCH(QByteArray, name);
    QFETCH(int, id);
    QFETCH(QByteArray, request);
    QFETCH(int, storedNameLength);
    CommandCamera cam;
    QVERIFY(cam.ok);

    const UvcPreSetPosInfo info = id == 2   ? record(2, 150, -6000, 12800, 250, name)
                                  : id == 0 ? record(0, 1, 2, 3, 100, name)
                                            : record(1, -1, -2, -3, 400, name);
    QCOMPARE(cam.device->presetPositionAdd(&info), 0);
    const QList<sim::SimTraceRecord> writes = cam.xuRequests(kPresetSelector, UvcRequest::SetCur);
    QCOMPARE(writes.size(), 1);
    QCOMPARE(writes[0].data.toHex(), padded(request).toHex());

    UvcPreSetPosInfo back;
    QCOMPARE(cam.device->presetPositionGet(uint8_t(id), &back), 0);
    QCOMPARE(int(back.nameLen), storedNameLength);
    QCOMPARE(nameOf(back), name.left(storedNameLength));
    QVERIFY(!QString::fromUtf8(nameOf(back)).contains(QChar::ReplacementCharacter));
}

void TestPresetCommands::oversizedOrMissingRecordIsNotSent()
{
    CommandCamera cam;
    QVERIFY(cam.ok);
    UvcPreSetPosInfo info = record(0, 0, 0, 0, 100, QByteArray(49, 'n'));
    info.nameLen = 50;  // claims more than the record holds
    QCOMPARE(cam.device->presetPositionAdd(&info), -1);
    QCOMPARE(cam.device->presetPositionAdd(nullptr), -1);
    QCOMPARE(cam.device->presetPositionGet(0, nullptr), -1);
    QVERIFY(cam.commandRequests().isEmpty());
}

void TestPresetCommands::presetRoundTrip()
{
    CommandCamera cam;
    QVERIFY(cam.ok);
    const UvcPreSetPosInfo info = record(1, -300, 4500, -12000, 175, "desk");
    QCOMPARE(cam.device->presetPositionAdd(&info), 0);
    QCOMPARE(cam.camera->presets().size(), 1);
    QCOMPARE(cam.camera->presets()[0].name, QByteArray("desk"));

    UvcPreSetPosInfo back;
    std::memset(back.name, 'z', sizeof back.name);
    QCOMPARE(cam.device->presetPositionGet(1, &back), 0);
    QCOMPARE(int(back.id), 1);
    QCOMPARE(int(back.x), -300);
    QCOMPARE(int(back.y), 4500);
    QCOMPARE(int(back.z), -12000);
    QCOMPARE(int(back.zoom), 175);
    QCOMPARE(nameOf(back), QByteArray("desk"));
    QCOMPARE(back.name[4], 'z');  // only the name's bytes are copied

    const QList<sim::SimTraceRecord> queries = cam.xuRequests(kPresetSelector, UvcRequest::SetCur);
    QCOMPARE(queries.last().data.toHex(), padded(QByteArray::fromHex("020101")).toHex());
}

void TestPresetCommands::removedPresetReadsAbsent()
{
    CommandCamera cam;
    QVERIFY(cam.ok);
    const UvcPreSetPosInfo info = record(2, 10, 20, 30, 100, "door");
    QCOMPARE(cam.device->presetPositionAdd(&info), 0);
    QCOMPARE(cam.device->presetPositionRemove(2), 0);
    QCOMPARE(cam.xuRequests(kPresetSelector, UvcRequest::SetCur).last().data.toHex(),
             padded(QByteArray::fromHex("0102")).toHex());
    QVERIFY(cam.camera->presets().isEmpty());

    UvcPreSetPosInfo back = record(7, 1, 2, 3, 4, "keep");
    QTest::ignoreMessage(QtInfoMsg, QRegularExpression("^Preset not present [1-9]"));
    QCOMPARE(cam.device->presetPositionGet(2, &back), 0);
    QCOMPARE(int(back.id), 255);
    QCOMPARE(int(back.x), 1);  // everything but the id stays
    QCOMPARE(int(back.zoom), 4);
    QCOMPARE(nameOf(back), QByteArray("keep"));
}

void TestPresetCommands::queryRefusesNamesTheAnswerCannotHold()
{
    CommandCamera cam;
    QVERIFY(cam.ok);
    QVERIFY(storeRaw(*cam.device, cam.xu(), 0, QByteArray(47, 'a')));
    QVERIFY(storeRaw(*cam.device, cam.xu(), 1, QByteArray(48, 'b')));

    UvcPreSetPosInfo back;
    QCOMPARE(cam.device->presetPositionGet(0, &back), 0);
    QCOMPARE(nameOf(back), QByteArray(47, 'a'));
    back.id = 9;
    QTest::ignoreMessage(QtCriticalMsg, "Preset info name len error 48");
    QCOMPARE(cam.device->presetPositionGet(1, &back), -1);
    QCOMPARE(int(back.id), 9);
}

void TestPresetCommands::triggerMovesToThePreset()
{
    CommandCamera cam;
    QVERIFY(cam.ok);
    cam.camera->setTimeScale(50);
    const UvcPreSetPosInfo info = record(0, 0, -2000, 3500, 100, "stage");
    QCOMPARE(cam.device->presetPositionAdd(&info), 0);
    QCOMPARE(cam.device->presetPositionTrigger(0), 0);
    QCOMPARE(cam.xuRequests(kPresetSelector, UvcRequest::SetCur).last().data.toHex(),
             padded(QByteArray::fromHex("0300")).toHex());
    QTRY_COMPARE(cam.camera->gimbalAttitude() == (sim::SimAttitude{0, -2000, 3500}), true);
}

void TestPresetCommands::failedTransfers_data()
{
    QTest::addColumn<QString>("operation");
    QTest::addColumn<int>("request");
    QTest::addColumn<int>("bytes");
    QTest::addColumn<QString>("message");

    const int set = int(UvcRequest::SetCur);
    const int get = int(UvcRequest::GetCur);
    QTest::newRow("add stalls") << "add" << set << -1 << "add gimbal preset pose failed";
    QTest::newRow("add short") << "add" << set << 59 << "add gimbal preset pose failed";
    QTest::newRow("remove stalls") << "remove" << set << -1 << "remove gimbal preset pose failed";
    QTest::newRow("trigger short") << "trigger" << set << 30 << "trigger gimbal preset pose failed";
    QTest::newRow("query short") << "get" << set << 3 << "query gimbal preset failed";
    QTest::newRow("answer stalls") << "get" << get << -1 << "get gimbal preset failed";
    QTest::newRow("answer without the record")
        << "get" << get << 12 << "Preset answer too short: 12 bytes, 13 needed";
    QTest::newRow("answer without the whole name")
        << "get" << get << 16 << "Preset answer too short: 16 bytes, 17 needed";
}

void TestPresetCommands::failedTransfers()
{
    QFETCH(QString, operation);
    QFETCH(int, request);
    QFETCH(int, bytes);
    QFETCH(QString, message);
    CommandCamera cam;
    QVERIFY(cam.ok);
    const UvcPreSetPosInfo info = record(0, 5, 6, 7, 100, "tree");
    QCOMPARE(cam.device->presetPositionAdd(&info), 0);
    cam.failTransfers(SimTransferTarget::ExtensionUnit, kPresetSelector, UvcRequest(request),
                      bytes);

    QTest::ignoreMessage(QtCriticalMsg, qPrintable(message));
    UvcPreSetPosInfo back = record(3, 1, 1, 1, 1, "old");
    const int result = operation == "add"       ? cam.device->presetPositionAdd(&info)
                       : operation == "remove"  ? cam.device->presetPositionRemove(0)
                       : operation == "trigger" ? cam.device->presetPositionTrigger(0)
                                                : cam.device->presetPositionGet(0, &back);
    QCOMPARE(result, -1);
    QCOMPARE(int(back.id), 3);
    QCOMPARE(nameOf(back), QByteArray("old"));
}

void TestPresetCommands::shortAnswerHoldingTheRecordIsAccepted()
{
    CommandCamera cam;
    QVERIFY(cam.ok);
    const UvcPreSetPosInfo info = record(0, 5, 6, 7, 120, "tree");
    QCOMPARE(cam.device->presetPositionAdd(&info), 0);
    cam.failTransfers(SimTransferTarget::ExtensionUnit, kPresetSelector, UvcRequest::GetCur,
                      3 + 10 + 4);
    UvcPreSetPosInfo back;
    QCOMPARE(cam.device->presetPositionGet(0, &back), 0);
    QCOMPARE(int(back.zoom), 120);
    QCOMPARE(nameOf(back), QByteArray("tree"));
}

QTEST_GUILESS_MAIN(TestPresetCommands)
#include "tst_presetcommands.moc"
