#include "cloud/PackageOffer.h"

#include "tests/package/LogCapture.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QtTest>

using namespace vexa::pc;

namespace {

const char* const kPackagesError = "response json error in key word: packages";
const char* const kInfoError = "Firmware info error";

QJsonObject json(const QByteArray& text)
{
    return QJsonDocument::fromJson(text).object();
}

// A complete package of the product line the query below asks for.
const QByteArray kPackage =
    R"({"product":"Kalven_vuro_2P","branch":"XB_E","platform":"SSC339G","url":"http://x/p.bin",)"
    R"("pkgsize":10,"md5":"00","version":"1.2.3.4","status":"release","notes":"kept"})";

const QByteArray kQuery =
    R"({"product":"Kalven_vuro_2P","branch":"XB_E","platform":"SSC339G","status":"release"})";

QByteArray withPackages(const QByteArray& packages)
{
    return R"({"errorcode":200,"packages":)" + packages + "}";
}

}  // namespace

// The checks an accepted query answer goes through before its package is believed.
class TestPackageOffer : public QObject
{
    Q_OBJECT

private slots:
    void check_data()
    {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<QByteArray>("query");
        QTest::addColumn<QString>("critical");  // empty: accepted
        QTest::addColumn<bool>("offerTaken");   // the element reached *offer

        QTest::newRow("one package")
            << withPackages("[" + kPackage + "]") << kQuery << QString() << true;
        QTest::newRow("no packages key")
            << QByteArray(R"({"errorcode":200})") << kQuery << kPackagesError << false;
        QTest::newRow("empty array") << withPackages("[]") << kQuery << kPackagesError << false;
        QTest::newRow("two packages") << withPackages("[" + kPackage + "," + kPackage + "]")
                                      << kQuery << kPackagesError << false;
        QTest::newRow("an object") << withPackages(kPackage) << kQuery << kPackagesError << false;
        QTest::newRow("element not an object")
            << withPackages("[5]") << kQuery << kInfoError << true;

        for (const char* key :
             {"product", "branch", "platform", "url", "pkgsize", "md5", "version", "status"}) {
            QJsonObject package = json(kPackage);
            package.remove(QLatin1String(key));
            QTest::addRow("without %s", key)
                << withPackages("[" + QJsonDocument(package).toJson(QJsonDocument::Compact) + "]")
                << kQuery << kInfoError << true;
        }
        for (const char* key : {"product", "branch", "platform"}) {
            QJsonObject package = json(kPackage);
            package.insert(QLatin1String(key),
                           package.value(QLatin1String(key)).toString().toLower());
            QTest::addRow("%s in other case", key)
                << withPackages("[" + QJsonDocument(package).toJson(QJsonDocument::Compact) + "]")
                << kQuery << kInfoError << true;
        }
        QTest::newRow("query without platform")
            << withPackages("[" + kPackage + "]")
            << QByteArray(R"({"product":"Kalven_vuro_2P","branch":"XB_E","status":"release"})")
            << kInfoError << true;
    }

    void check()
    {
        QFETCH(QByteArray, reply);
        QFETCH(QByteArray, query);
        QFETCH(QString, critical);
        QFETCH(bool, offerTaken);
        test::LogCapture log;
        QJsonObject offer{{"previous", true}};
        const bool accepted = PackageOffer::check(json(reply), json(query), &offer);
        QCOMPARE(accepted, critical.isEmpty());
        QCOMPARE(log.firstCritical(), critical);
        QCOMPARE(offer.contains("previous"), !offerTaken);
        if (accepted)
            QCOMPARE(offer.value("notes").toString(), QStringLiteral("kept"));
    }

    void statusRule_data()
    {
        QTest::addColumn<QString>("wanted");
        QTest::addColumn<QString>("offered");
        QTest::addColumn<bool>("accepted");
        const QStringList offers{"release", "test", "debug", "beta", ""};
        // wanted -> the offers it takes, in the order of `offers`
        const QList<QPair<QString, QList<bool>>> rules{
            {"release", {true, false, false, false, false}},
            {"test", {true, true, false, true, true}},
            {"debug", {true, true, true, true, true}},
            {"Release", {true, true, true, true, true}},
            {"TEST", {true, true, true, true, true}},
            {"", {true, true, true, true, true}},
        };
        for (const auto& rule : rules) {
            for (int i = 0; i < offers.size(); ++i) {
                QTest::addRow("wanted '%s' offered '%s'", qPrintable(rule.first),
                              qPrintable(offers[i]))
                    << rule.first << offers[i] << rule.second[i];
            }
        }
    }

    void statusRule()
    {
        QFETCH(QString, wanted);
        QFETCH(QString, offered);
        QFETCH(bool, accepted);
        QCOMPARE(PackageOffer::statusAccepts(wanted, offered), accepted);

        QJsonObject package = json(kPackage);
        package.insert("status", offered);
        QJsonObject query = json(kQuery);
        query.insert("status", wanted);
        const QJsonObject reply{{"errorcode", 200}, {"packages", QJsonArray{package}}};
        test::LogCapture log;
        QJsonObject offer;
        QCOMPARE(PackageOffer::check(reply, query, &offer), accepted);
        QCOMPARE(log.firstCritical(), accepted ? QString() : QString(kInfoError));
    }
};

QTEST_GUILESS_MAIN(TestPackageOffer)
#include "tst_packageoffer.moc"
