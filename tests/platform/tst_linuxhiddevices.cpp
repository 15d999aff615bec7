#include "platform/linux/LinuxHidDevices.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using vexa::pc::platform::LinuxHidDevices;

namespace {

bool writeFile(const QString& path, const QByteArray& content)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(content) == content.size();
}

}  // namespace

class TestLinuxHidDevices : public QObject
{
    Q_OBJECT

private slots:
    void parseEntry_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("uevent");
        QTest::addColumn<bool>("found");
        QTest::addColumn<uint>("id");
        const QByteArray receiver = "DRIVER=hid-generic\nHID_ID=0003:0000046D:0000C52B\n"
                                    "HID_NAME=Receiver\nHID_PHYS=usb-0000:00:14.0-2/input2\n";
        QTest::newRow("uevent and name agree")
            << "0003:046D:C52B.0001" << receiver << true << 0xC52B046Du;
        QTest::newRow("uevent wins over name")
            << "0003:1111:2222.0004" << receiver << true << 0xC52B046Du;
        QTest::newRow("bluetooth bus")
            << "0005:1234:5678.0002" << QByteArray("HID_ID=0005:00001234:00005678\n") << true
            << 0x56781234u;
        QTest::newRow("lower-case hex")
            << "0003:abcd:00ef.000a" << QByteArray("HID_ID=0003:0000abcd:000000ef") << true
            << 0x00EFABCDu;
        QTest::newRow("no uevent, name only")
            << "0003:ABCD:0001.0003" << QByteArray() << true << 0x0001ABCDu;
        QTest::newRow("malformed HID_ID falls back to name")
            << "0003:ABCD:0001.0003" << QByteArray("HID_ID=0003:zz:1\n") << true << 0x0001ABCDu;
        QTest::newRow("vendor wider than 16 bits falls back to name")
            << "0003:ABCD:0001.0003" << QByteArray("HID_ID=0003:0001046D:0000C52B\n") << true
            << 0x0001ABCDu;
        QTest::newRow("HID_ID inside another key is not read")
            << "power" << QByteArray("XHID_ID=0003:0000046D:0000C52B\n") << false << 0u;
        QTest::newRow("neither") << "power" << QByteArray("DRIVER=x\n") << false << 0u;
        QTest::newRow("name with trailing text")
            << "0003:046D:C52B.0001x" << QByteArray() << false << 0u;
    }

    void parseEntry()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, uevent);
        QFETCH(bool, found);
        QFETCH(uint, id);
        const std::optional<uint32_t> parsed = LinuxHidDevices::parseEntry(name, uevent);
        QCOMPARE(parsed.has_value(), found);
        if (found)
            QCOMPARE(uint(*parsed), id);
    }

    void listsAFakeTreeInNameOrder()
    {
        QTemporaryDir tree;
        QVERIFY(tree.isValid());
        QDir root(tree.path());
        // sysfs lists devices as symbolic links into the device tree.
        QVERIFY(root.mkpath(QStringLiteral("devices/usb1/0003:046D:C52B.0001")));
        QVERIFY(writeFile(root.filePath(QStringLiteral("devices/usb1/0003:046D:C52B.0001/uevent")),
                          "HID_ID=0003:0000046D:0000C52B\n"));
        QVERIFY(root.mkpath(QStringLiteral("hid")));
        QVERIFY(QFile::link(root.filePath(QStringLiteral("devices/usb1/0003:046D:C52B.0001")),
                            root.filePath(QStringLiteral("hid/0003:046D:C52B.0001"))));
        QVERIFY(root.mkpath(QStringLiteral("hid/0005:1234:5678.0002")));
        QVERIFY(writeFile(root.filePath(QStringLiteral("hid/0005:1234:5678.0002/uevent")),
                          "HID_ID=0005:00001234:00005678\n"));
        QVERIFY(root.mkpath(QStringLiteral("hid/0003:1234:5678.0003")));  // no uevent
        QVERIFY(root.mkpath(QStringLiteral("hid/unrelated")));
        QVERIFY(writeFile(root.filePath(QStringLiteral("hid/stray-file")),
                          "HID_ID=0003:00000001:00000002\n"));

        LinuxHidDevices devices(root.filePath(QStringLiteral("hid")));
        QCOMPARE(devices.list(), (QList<uint32_t>{0xC52B046Du, 0x56781234u, 0x56781234u}));
    }

    void missingRootListsNothing()
    {
        QTemporaryDir tree;
        LinuxHidDevices devices(tree.filePath(QStringLiteral("no-such-folder")));
        QVERIFY(devices.list().isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestLinuxHidDevices)
#include "tst_linuxhiddevices.moc"
