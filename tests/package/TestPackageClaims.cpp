#include "package/PackageClaims.h"

#include "tests/support/TestSupport.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <cstdio>
#include <optional>

using namespace vexa::pc;

class TestPackageClaims : public QObject
{
    Q_OBJECT

private slots:
    void unheldFileLeavesAtOnce();
    void heldFileLeavesWithItsLastHolder();
    void fileMovedInMeanwhileStays();
    void movedClaimStillHolds();

private:
    QString put(const QString& name, const QByteArray& bytes = "package");

    QTemporaryDir m_dir;
};

QString TestPackageClaims::put(const QString& name, const QByteArray& bytes)
{
    const QString path = m_dir.filePath(name);
    return test::writeFile(path, bytes) ? path : QString();
}

void TestPackageClaims::unheldFileLeavesAtOnce()
{
    const QString path = put("a.bin");
    PackageClaims::Claim other(put("b.bin"));
    PackageClaims::remove(path);
    QVERIFY(!QFile::exists(path));
    QVERIFY(!PackageClaims::held(path));
    // A path that names nothing is no error.
    PackageClaims::remove(m_dir.filePath("missing.bin"));
}

void TestPackageClaims::heldFileLeavesWithItsLastHolder()
{
    const QString path = put("held.bin");
    std::optional<PackageClaims::Claim> first(std::in_place, path);
    {
        // The same file as another job names it.
        PackageClaims::Claim second(m_dir.path() + "/./held.bin");
        QVERIFY(PackageClaims::held(path));
        PackageClaims::remove(path);
        QVERIFY(QFile::exists(path));
    }
    QVERIFY(QFile::exists(path));
    first.reset();
    QVERIFY(!QFile::exists(path));
    QVERIFY(!PackageClaims::held(path));
}

// A download that replaced the file under its name while it was held is another file: the
// removal asked for the old one does not take it.
void TestPackageClaims::fileMovedInMeanwhileStays()
{
    const QString path = put("replaced.bin", "old");
    {
        PackageClaims::Claim claim(path);
        PackageClaims::remove(path);
        const QString fresh = put("fresh.bin", "new");
        QCOMPARE(
            std::rename(QFile::encodeName(fresh).constData(), QFile::encodeName(path).constData()),
            0);
    }
    QCOMPARE(test::readFile(path), QByteArray("new"));
    // Asked again, with nobody holding it, it goes.
    PackageClaims::remove(path);
    QVERIFY(!QFile::exists(path));
}

void TestPackageClaims::movedClaimStillHolds()
{
    const QString path = put("moved.bin");
    PackageClaims::Claim target;
    {
        PackageClaims::Claim source(path);
        target = std::move(source);
    }
    QVERIFY(PackageClaims::held(path));
    PackageClaims::remove(path);
    QVERIFY(QFile::exists(path));
    target.release();
    QVERIFY(!QFile::exists(path));
}

QTEST_GUILESS_MAIN(TestPackageClaims)
#include "TestPackageClaims.moc"
