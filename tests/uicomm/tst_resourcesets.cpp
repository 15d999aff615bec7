// The compiled-in resource sets: every image the windows and panels name by path is there,
// loads, and has the size the code that draws it counts on. The images are also laid out on
// one sheet, <build>/tests/screens/icons.png, for a human to look at.

#include "resources/ResourceSets.h"
#include "tests/support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QImageReader>
#include <QPainter>
#include <QTest>

class TestResourceSets : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void namedImagesLoad_data();
    void namedImagesLoad();
    void appleIconContainer();
    void platformSettingsFile();
    void unknownPathsAreMissing();
    void cleanupTestCase();

private:
    QList<QPair<QString, QImage>> sheetEntries;
};

void TestResourceSets::initTestCase()
{
    vexa::pc::initResourceSets();
}

void TestResourceSets::namedImagesLoad_data()
{
    // Paths as the windows and panels name them; a size of 0 x 0 means any non-empty size.
    // The pad's base and knob sizes are what it falls back to when no diameter is set.
    QTest::addColumn<QString>("path");
    QTest::addColumn<QSize>("size");
    const QSize any(0, 0);
    const QPair<const char*, QSize> rows[] = {
        {":/source/vistrel/icon/vuro_icon.ico", any},
        {":/source/vistrel/icon/app_icon.png", any},
        {":/source/vistrel/icon/kalven_vuro_icon.png", any},
        {":/source/vistrel/icon/btn_vistrel_gim_slider@3x.png", any},
        {":/source/vistrel/icon/btn_vistrel_gim_control@3x.png", any},
        {":/source/vistrel/icon/btn_vistrel_control_p@3x.png", any},
        {":/source/vistrel/icon/btn_vistrel_control_n@3x.png", any},
        {":/source/vistrel/icon/btn_vistrel_unfold@3x.png", any},
        {":/source/vistrel/icon/btn_vistrel_putaway@3x.png", any},
        {":/source/vistrel/icon/btn_vistrel_off_n@3x.png", any},
        {":/source/vistrel/icon/btn_vistrel_on_n@3x.png", any},
        {":/source/vistrel/icon/btn_vistrel_off_n@3x", any},
        {":/source/vistrel/icon/btn_vistrel_on_n@3x", any},
        {":/source/vistrel/icon/btn_vistrel_setting_n@3x.png", any},
        {":/source/vistrel/icon/btn_vistrel_setting_p@3x.png", any},
        {":/source/vistrel/icon/btn_vistrel_cho@2x.png", any},
        {":/source/vistrel/icon/select_right_on.png", any},
        {":/source/vistrel/icon/select_right_off.png", any},
        {":/source/vistrel/icon/icon_question.png", any},
        {":/source/vistrel/icon/icon_hotkeys.png", any},
        {":/source/vistrel/icon/icon_hotkeys_off.png", any},
        {":/source/vistrel/icon/icon_hotkeys", any},
        {":/source/vistrel/icon/icon_hotkeys_off", any},
        {":/source/vistrel/icon/icon_hotkeys_on", any},
        {":/source/vistrel/icon/icon_reset.png", any},
        {":/source/uicomm/icon/dir_control@3x.png", QSize(270, 270)},
        {":/source/uicomm/icon/dir_control_off@3x.png", QSize(228, 228)},
        {":/source/uicomm/icon/dir_slider@3x.png", QSize(54, 54)},
        {":/source/uicomm/icon/dir_slider_off@3x.png", QSize(54, 54)},
        {":/source/uicomm/icon/vistrel.png", any},
        {":/source/uicomm/icon/selacam.png", any},
        {":/source/uicomm/icon/qxtool.png", any},
        {":/source/uicomm/icon/btn_on_n_vuro@3x.png", any},
        {":/source/uicomm/icon/btn_off_n_vuro@3x.png", any},
        {":/source/uicomm/icon/btn_on_n_vuro@3x", any},
        {":/source/uicomm/icon/btn_off_n_vuro@3x", any},
        {":/source/uicomm/icon/btn_on_n_sela@3x.png", any},
        {":/source/uicomm/icon/btn_off_n_sela@3x.png", any},
        {":/source/uicomm/icon/icon_question_on.png", any},
        {":/source/uicomm/icon/icon_question_off.png", any},
        {":/source/uicomm/icon/icon_tick@2x.png", any},
        {":/source/uicomm/icon/reset.svg", any},
    };
    for (const auto& [path, size] : rows)
        QTest::newRow(path) << QString::fromLatin1(path) << size;
}

void TestResourceSets::namedImagesLoad()
{
    QFETCH(QString, path);
    QFETCH(QSize, size);
    QVERIFY2(QFile::exists(path), qPrintable(path));
    QImageReader reader(path);
    const QImage image = reader.read();
    QVERIFY2(!image.isNull(), qPrintable(reader.errorString()));
    if (size.isEmpty())
        QVERIFY(!image.size().isEmpty());
    else
        QCOMPARE(image.size(), size);
    // A drawn icon is more than a blank square: some pixels are opaque, some not, or it has
    // at least two colours.
    const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
    QSet<QRgb> colours;
    for (int y = 0; y < argb.height() && colours.size() < 2; y += 3) {
        for (int x = 0; x < argb.width() && colours.size() < 2; x += 3)
            colours.insert(argb.pixel(x, y));
    }
    QVERIFY2(colours.size() >= 2, "the image is one flat colour");
    sheetEntries.append({path, argb});
}

// No image reader for this container ships with Qt on Linux: its layout is read by hand.
// Layout: "icns", the big-endian length of the whole file, then entries of a four-letter
// type, a big-endian length that counts its own 8 bytes, and the data.
void TestResourceSets::appleIconContainer()
{
    QFile file(QStringLiteral(":/source/vistrel/icon/vuro_icon.icns"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    const auto bigEndian32 = [&bytes](int at) {
        return (quint32(quint8(bytes[at])) << 24) | (quint32(quint8(bytes[at + 1])) << 16)
               | (quint32(quint8(bytes[at + 2])) << 8) | quint32(quint8(bytes[at + 3]));
    };
    QVERIFY(bytes.size() > 16);
    QCOMPARE(bytes.left(4), QByteArray("icns"));
    QCOMPARE(bigEndian32(4), quint32(bytes.size()));
    QCOMPARE(bytes.mid(8, 4), QByteArray("ic09"));
    const quint32 entryLength = bigEndian32(12);
    QCOMPARE(entryLength, quint32(bytes.size() - 8));
    const QImage image = QImage::fromData(bytes.mid(16, int(entryLength) - 8), "PNG");
    QCOMPARE(image.size(), QSize(512, 512));
}

void TestResourceSets::platformSettingsFile()
{
    QFile file(QStringLiteral(":/qt/etc/qt.conf"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = file.readAll().trimmed().split('\n');
    QCOMPARE(lines.size(), 2);
    QCOMPARE(lines[0].trimmed(), QByteArray("[Platforms]"));
    QCOMPARE(lines[1].trimmed(), QByteArray("WindowsArguments = dpiawareness=0"));
}

void TestResourceSets::unknownPathsAreMissing()
{
    // The bare names are added one by one, not by a fallback that would hide a mistyped path.
    QVERIFY(!QFile::exists(QStringLiteral(":/source/uicomm/icon/dir_control@3x")));
    QVERIFY(!QFile::exists(QStringLiteral(":/source/vistrel/icon/no_such_icon.png")));
}

void TestResourceSets::cleanupTestCase()
{
    constexpr int kCell = 140;
    constexpr int kColumns = 7;
    const int rows = (sheetEntries.size() + kColumns - 1) / kColumns;
    QImage sheet(kCell * kColumns, kCell * rows, QImage::Format_ARGB32);
    sheet.fill(QColor(60, 60, 60));
    QPainter painter(&sheet);
    for (int i = 0; i < sheetEntries.size(); ++i) {
        const QRect cell((i % kColumns) * kCell, (i / kColumns) * kCell, kCell, kCell);
        if ((i / kColumns + i % kColumns) % 2)
            painter.fillRect(cell, QColor(20, 20, 20));
        QImage image = sheetEntries[i].second;
        image.setDevicePixelRatio(1.0);
        if (image.width() > kCell - 10 || image.height() > kCell - 10)
            image = image.scaled(kCell - 10, kCell - 10, Qt::KeepAspectRatio,
                                 Qt::SmoothTransformation);
        painter.drawImage(cell.center() - QPoint(image.width() / 2, image.height() / 2), image);
    }
    painter.end();
    const QString dir = vexa::pc::test::binaryDir() + QStringLiteral("/tests/screens");
    QDir().mkpath(dir);
    sheet.save(dir + QStringLiteral("/icons.png"));
}

QTEST_MAIN(TestResourceSets)
#include "tst_resourcesets.moc"
