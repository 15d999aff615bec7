// The "bspt" patch list: where the segments are cut, and lists checked by bspt_check.py, which
// reads the format and applies every patch on its own.
#include "tests/support/TestSupport.h"
#include "uvc/upgrade/BsptPatchList.h"
#include "uvc/upgrade/UpgradeSession.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

using namespace vexa::pc;

namespace {

constexpr uint32_t MiB = 1u << 20;

// Bytes that compress and diff like firmware: runs of repeated words with noise.
QByteArray image(int size, uint32_t seed)
{
    QByteArray out(size, '\0');
    uint32_t x = seed;
    for (int i = 0; i < size; ++i) {
        x = x * 1103515245u + 12345u;
        out[i] = char((i / 64) % 7 == 0 ? (x >> 16) : (i % 251));
    }
    return out;
}

// `base` with a few bytes changed and a stretch shifted, as a newer firmware would differ.
QByteArray newer(QByteArray base)
{
    for (int i = 100; i < base.size(); i += 997)
        base[i] = char(base[i] ^ 0x5A);
    if (base.size() > 5000)
        base = base.left(2000) + base.mid(2010, 3000) + QByteArray(10, 'n') + base.mid(5000);
    return base;
}

struct Images
{
    QString oldPath;
    QString newPath;
    QString listPath;
};

}  // namespace

class TestBsptPatchList : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void segmentEnds_data();
    void segmentEnds();
    void listTurnsOldIntoNew_data();
    void listTurnsOldIntoNew();
    void differentSizesGiveNoList();
    void boundsMustCoverTheImage_data();
    void boundsMustCoverTheImage();
    void progressRisesAtMostOncePerSegment();
    void cancelledJobLeavesNoFiles();
    void unwritablePatchGivesNoList();

private:
    Images write(const QByteArray& oldImage, const QByteArray& newImage);
    QString check(const Images& images);

    std::unique_ptr<QTemporaryDir> m_dir;
    UpgradeSession m_session{QStringLiteral("SN"), [](int, const QString&) {}};
};

void TestBsptPatchList::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    m_session.setProgress(0);
}

Images TestBsptPatchList::write(const QByteArray& oldImage, const QByteArray& newImage)
{
    Images images{m_dir->filePath("devFw.bin"), m_dir->filePath("package.bin"),
                  m_dir->filePath("patch.bin")};
    test::writeFile(images.oldPath, oldImage);
    test::writeFile(images.newPath, newImage);
    return images;
}

QString TestBsptPatchList::check(const Images& images)
{
    QProcess checker;
    checker.start(QStringLiteral("python3"),
                  {test::sourceDir() + QStringLiteral("/tests/upgrade/bspt_check.py"),
                   images.listPath, images.oldPath, images.newPath});
    if (!checker.waitForFinished(60000))
        return QStringLiteral("checker did not finish");
    return QString::fromUtf8(checker.readAllStandardOutput()).trimmed();
}

void TestBsptPatchList::segmentEnds_data()
{
    QTest::addColumn<QList<uint32_t>>("bounds");
    QTest::addColumn<QList<uint32_t>>("ends");
    QTest::newRow("16 MiB module")
        << QList<uint32_t>{16 * MiB} << QList<uint32_t>{8 * MiB, 16 * MiB};
    QTest::newRow("16 MiB and a byte")
        << QList<uint32_t>{16 * MiB + 1} << QList<uint32_t>{8 * MiB, 16 * MiB, 16 * MiB + 1};
    QTest::newRow("5 and 20 MiB") << QList<uint32_t>{5 * MiB, 20 * MiB}
                                  << QList<uint32_t>{5 * MiB, 13 * MiB, 20 * MiB};
    QTest::newRow("exactly 8 MiB") << QList<uint32_t>{8 * MiB} << QList<uint32_t>{8 * MiB};
    QTest::newRow("small modules")
        << QList<uint32_t>{100, 200, 300} << QList<uint32_t>{100, 200, 300};
    QTest::newRow("none") << QList<uint32_t>{} << QList<uint32_t>{};
    // Modules of size zero, as a patch head gives them: no empty segment.
    QTest::newRow("empty last module")
        << QList<uint32_t>{5792, 7292, 7292} << QList<uint32_t>{5792, 7292};
    QTest::newRow("empty first module")
        << QList<uint32_t>{0, 100, 200} << QList<uint32_t>{100, 200};
}

void TestBsptPatchList::segmentEnds()
{
    QFETCH(QList<uint32_t>, bounds);
    QFETCH(QList<uint32_t>, ends);
    QCOMPARE(BsptPatchList::segmentEnds(bounds), ends);
}

void TestBsptPatchList::listTurnsOldIntoNew_data()
{
    QTest::addColumn<QByteArray>("oldImage");
    QTest::addColumn<QByteArray>("newImage");
    QTest::addColumn<QList<uint32_t>>("bounds");
    QTest::addColumn<QString>("expected");
    const QByteArray base = image(300000, 7);
    QByteArray changed = newer(base);
    changed.resize(base.size());
    QTest::newRow("three modules") << base << changed << QList<uint32_t>{100000, 250000, 300000}
                                   << "ok 3 0:100000 100000:150000 250000:50000";
    // Identical images still get one patch per segment.
    QTest::newRow("identical") << base << base << QList<uint32_t>{1000, 300000}
                               << "ok 2 0:1000 1000:299000";
    QTest::newRow("one byte") << QByteArray("a") << QByteArray("b") << QList<uint32_t>{1}
                              << "ok 1 0:1";
    // A module of size zero, last or between two others, ends where the one before it ends.
    QTest::newRow("empty last module") << base << changed << QList<uint32_t>{100000, 300000, 300000}
                                       << "ok 2 0:100000 100000:200000";
    QTest::newRow("empty middle module")
        << base << changed << QList<uint32_t>{1000, 1000, 300000} << "ok 2 0:1000 1000:299000";
}

void TestBsptPatchList::listTurnsOldIntoNew()
{
    QFETCH(QByteArray, oldImage);
    QFETCH(QByteArray, newImage);
    QFETCH(QList<uint32_t>, bounds);
    QFETCH(QString, expected);
    const Images images = write(oldImage, newImage);
    QVERIFY(BsptPatchList(m_session).bspatchListGenerate(images.oldPath, images.newPath,
                                                         images.listPath, bounds, 0));
    QCOMPARE(check(images), expected);
    QCOMPARE(m_session.progress(), 0);
    // The patches of the segments were only work files.
    QCOMPARE(QDir(m_dir->path()).entryList({"patch.bin.tmp*"}), QStringList());
}

void TestBsptPatchList::differentSizesGiveNoList()
{
    const QByteArray base = image(5000, 3);
    const Images images = write(base, base + "x");
    QTest::ignoreMessage(QtCriticalMsg, QRegularExpression("^length not match"));
    QVERIFY(!BsptPatchList(m_session).bspatchListGenerate(images.oldPath, images.newPath,
                                                          images.listPath, {5000}, 0));
    QVERIFY(!QFile::exists(images.listPath));
}

void TestBsptPatchList::boundsMustCoverTheImage_data()
{
    QTest::addColumn<QList<uint32_t>>("bounds");
    QTest::newRow("short of the end") << QList<uint32_t>{1000, 4000};
    QTest::newRow("past the end") << QList<uint32_t>{1000, 6000};
    QTest::newRow("descending") << QList<uint32_t>{3000, 1000, 5000};
    QTest::newRow("descending after a repeat") << QList<uint32_t>{3000, 3000, 1000, 5000};
    QTest::newRow("none") << QList<uint32_t>{};
}

void TestBsptPatchList::boundsMustCoverTheImage()
{
    QFETCH(QList<uint32_t>, bounds);
    const QByteArray base = image(5000, 3);
    const Images images = write(base, newer(base).left(5000));
    QVERIFY(!BsptPatchList(m_session).bspatchListGenerate(images.oldPath, images.newPath,
                                                          images.listPath, bounds, 0));
    QVERIFY(!QFile::exists(images.listPath));
}

// Steps 10 over 3000 bytes: one increment per 300 bytes reached, but at most one a segment.
void TestBsptPatchList::progressRisesAtMostOncePerSegment()
{
    const QByteArray base = image(3000, 9);
    const Images images = write(base, newer(base).left(3000));
    m_session.setProgress(40);
    QVERIFY(BsptPatchList(m_session).bspatchListGenerate(
        images.oldPath, images.newPath, images.listPath, {100, 700, 1000, 2950, 3000}, 10));
    QCOMPARE(m_session.progress(), 44);
    QCOMPARE(check(images), QStringLiteral("ok 5 0:100 100:600 700:300 1000:1950 2950:50"));
}

// The segments' patches are made ahead of the list: a job cancelled while they are made
// leaves neither a list nor any of them.
void TestBsptPatchList::cancelledJobLeavesNoFiles()
{
    const QByteArray base = image(300000, 5);
    const Images images = write(base, newer(base).left(300000));
    UpgradeSession session{QStringLiteral("SN"), [](int, const QString&) {}};
    session.cancel();
    QVERIFY(!BsptPatchList(session).bspatchListGenerate(
        images.oldPath, images.newPath, images.listPath, {50000, 100000, 200000, 300000}, 0));
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files),
             QStringList({QStringLiteral("devFw.bin"), QStringLiteral("package.bin")}));
}

// The segments' patches go beside the list: where they cannot be written, the workers give
// up and the list fails, whichever worker fails first.
void TestBsptPatchList::unwritablePatchGivesNoList()
{
    const QByteArray base = image(300000, 6);
    Images images = write(base, newer(base).left(300000));
    images.listPath = m_dir->filePath("missing/patch.bin");
    QTest::ignoreMessage(QtCriticalMsg, QRegularExpression("^bsdiff failed 0 "));
    QVERIFY(!BsptPatchList(m_session).bspatchListGenerate(
        images.oldPath, images.newPath, images.listPath, {100000, 200000, 300000}, 0));
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
             QStringList({QStringLiteral("devFw.bin"), QStringLiteral("package.bin")}));
}

QTEST_GUILESS_MAIN(TestBsptPatchList)
#include "tst_bsptpatchlist.moc"
