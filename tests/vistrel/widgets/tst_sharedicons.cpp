// Icons read once: whether decoded ahead on a thread of its own or read at first use, an icon
// draws what an icon made from the file draws, and the same icon comes back every time. Files
// of several pictures are not decoded ahead: the icon picks among them as it reads the file;
// an .ico file of one picture is, and reading it once must not loop on its one picture.
#include "resources/ResourceSets.h"
#include "vistrel/widgets/SharedIcons.h"

#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QtTest>

namespace {

QImage drawn(const QIcon& icon, const QSize& size, QIcon::Mode mode)
{
    return icon.pixmap(size, mode).toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

}  // namespace

class TestSharedIcons : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { vexa::pc::initResourceSets(); }

    void drawsWhatTheFileDraws_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("prepared");
        QTest::addColumn<bool>("decodedAhead");
        QTest::addColumn<QSize>("size");
        // A large picture with an alpha channel, shown small; pictures named by their "@3x"
        // and suffix-less paths; an .ico file (of one picture).
        QTest::newRow("help sign, prepared")
            << ":/source/uicomm/icon/icon_question_on.png" << true << true << QSize(24, 24);
        QTest::newRow("help sign, at first use")
            << ":/source/uicomm/icon/icon_question_off.png" << false << false << QSize(24, 24);
        QTest::newRow("toggle without suffix, prepared")
            << ":/source/vistrel/icon/btn_vistrel_on_n@3x" << true << true << QSize(52, 28);
        QTest::newRow("page button, prepared")
            << ":/source/vistrel/icon/btn_vistrel_setting_p@3x.png" << true << true
            << QSize(40, 40);
        QTest::newRow("window icon, prepared")
            << ":/source/vistrel/icon/vuro_icon.ico" << true << true << QSize(32, 32);
    }

    void drawsWhatTheFileDraws()
    {
        QFETCH(QString, path);
        QFETCH(bool, prepared);
        QFETCH(bool, decodedAhead);
        QFETCH(QSize, size);
        const QIcon fromFile(path);
        QVERIFY(!fromFile.availableSizes().isEmpty());
        if (prepared)
            SharedIcons::prepare({path});
        if (decodedAhead)
            QTRY_VERIFY(SharedIcons::isDecoded(path));
        const QIcon& shared = SharedIcons::of(path);
        QCOMPARE(SharedIcons::isDecoded(path), decodedAhead);
        QCOMPARE(shared.availableSizes(), fromFile.availableSizes());
        for (QIcon::Mode mode : {QIcon::Normal, QIcon::Disabled}) {
            const QImage expected = drawn(fromFile, size, mode);
            QVERIFY(!expected.isNull());
            QCOMPARE(drawn(shared, size, mode), expected);
        }
        QCOMPARE(SharedIcons::of(path).cacheKey(), shared.cacheKey());
    }

    void missingFileGivesWhatTheFileGives()
    {
        const QString path = QStringLiteral(":/source/vistrel/icon/no_such_icon.png");
        SharedIcons::prepare({path});
        const QIcon& shared = SharedIcons::of(path);
        QCOMPARE(shared.isNull(), QIcon(path).isNull());
        QVERIFY(shared.pixmap(QSize(16, 16)).isNull());
    }
};

QTEST_MAIN(TestSharedIcons)
#include "tst_sharedicons.moc"
