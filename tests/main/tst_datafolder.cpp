#include "main/DataFolder.h"
#include "tests/support/TestSupport.h"

#include <QTemporaryDir>
#include <QtTest>

using vexa::pc::DataFolder;
using vexa::pc::test::readFile;
using vexa::pc::test::writeFile;

class TestDataFolder : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;

    QString install() const { return m_dir.filePath(QStringLiteral("install")); }

private slots:
    void initTestCase()
    {
        QVERIFY(QDir().mkpath(install() + QStringLiteral("/config")));
        QVERIFY(writeFile(install() + QLatin1String(DataFolder::kSettingsFile), "[language]\n"));
        QVERIFY(writeFile(install() + QLatin1String(DataFolder::kLoggingFile), "[logging]\n"));
        // Installed read-only, as a package would.
        QFile::setPermissions(install() + QLatin1String(DataFolder::kSettingsFile),
                              QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);
    }

    void copiesDefaultsOnceAndWritable()
    {
        const QString data = m_dir.filePath(QStringLiteral("a/b/data"));
        QVERIFY(DataFolder::prepare(data, install()));
        const QString settings = data + QLatin1String(DataFolder::kSettingsFile);
        QCOMPARE(readFile(settings), QByteArray("[language]\n"));
        QVERIFY(QFile::permissions(settings) & QFile::WriteOwner);
        QCOMPARE(DataFolder::configFile(data, install(), DataFolder::kSettingsFile), settings);

        QVERIFY(writeFile(settings, "edited"));
        QVERIFY(DataFolder::prepare(data, install()));
        QCOMPARE(readFile(settings), QByteArray("edited"));
    }

    void failedCopyIsReported()
    {
        const QString data = m_dir.filePath(QStringLiteral("nodefaults"));
        const QString nowhere = m_dir.filePath(QStringLiteral("missing-install"));
        QTest::ignoreMessage(QtWarningMsg,
                             QRegularExpression(QStringLiteral("^Cannot copy the default")));
        QTest::ignoreMessage(QtWarningMsg,
                             QRegularExpression(QStringLiteral("^Cannot copy the default")));
        QVERIFY(DataFolder::prepare(data, nowhere));
        QCOMPARE(DataFolder::configFile(data, nowhere, DataFolder::kLoggingFile),
                 nowhere + QLatin1String(DataFolder::kLoggingFile));
    }

    void folderThatCannotBeCreated()
    {
        QVERIFY(writeFile(m_dir.filePath(QStringLiteral("plainfile")), "x"));
        const QString data = m_dir.filePath(QStringLiteral("plainfile/data"));
        QTest::ignoreMessage(QtDebugMsg, QRegularExpression(QStringLiteral("^create dir failed:")));
        QVERIFY(!DataFolder::prepare(data, install()));

        const QString blocked = m_dir.filePath(QStringLiteral("blocked"));
        QVERIFY(QDir().mkpath(blocked));
        QVERIFY(writeFile(blocked + QStringLiteral("/log"), "a file, not a folder"));
        QTest::ignoreMessage(QtDebugMsg, "create log dir failed");
        QVERIFY(!DataFolder::prepare(blocked, install()));
        QVERIFY(!QFile::exists(blocked + QLatin1String(DataFolder::kSettingsFile)));
    }
};

QTEST_GUILESS_MAIN(TestDataFolder)
#include "tst_datafolder.moc"
