#include "main/LanguageChoice.h"

#include <QLocale>
#include <QtTest>

class TestLanguageChoice : public QObject
{
    Q_OBJECT

private slots:
    void languageFromLocale_data()
    {
        QTest::addColumn<QLocale>("locale");
        QTest::addColumn<int>("languageType");

        QTest::newRow("Chinese in China") << QLocale(QLocale::Chinese, QLocale::China) << 1;
        QTest::newRow("Chinese in Taiwan") << QLocale(QLocale::Chinese, QLocale::Taiwan) << 2;
        QTest::newRow("Chinese in Hong Kong") << QLocale(QLocale::Chinese, QLocale::HongKong) << 2;
        QTest::newRow("Japanese") << QLocale(QLocale::Japanese, QLocale::Japan) << 3;
        QTest::newRow("German in Austria") << QLocale(QLocale::German, QLocale::Austria) << 4;
        QTest::newRow("Spanish in Mexico") << QLocale(QLocale::Spanish, QLocale::Mexico) << 5;
        QTest::newRow("French") << QLocale(QLocale::French, QLocale::France) << 0;
        QTest::newRow("English") << QLocale(QLocale::English, QLocale::UnitedStates) << 0;
        QTest::newRow("C locale") << QLocale::c() << 0;
    }

    void languageFromLocale()
    {
        QFETCH(QLocale, locale);
        QFETCH(int, languageType);
        QCOMPARE(vexa::pc::languageTypeForLocale(locale), languageType);
    }
};

QTEST_GUILESS_MAIN(TestLanguageChoice)
#include "tst_languagechoice.moc"
