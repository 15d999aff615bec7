// Keeps the translation files in step with the sources: lupdate reads the sources into copies of
// the committed files, and every text must come out translated, with nothing left over that the
// sources no longer have. Failures name the text, its context and the translation file.

#include "main/AppFonts.h"
#include "tests/support/TestSupport.h"
#include "tests/support/TranslationFile.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTranslator>
#include <QtTest>

namespace {

using vexa::pc::test::readTranslationFile;
using vexa::pc::test::TranslationFile;
using vexa::pc::test::TranslationMessage;
using vexa::pc::test::translationPath;

QString keyOf(const TranslationMessage& message)
{
    return message.context + QLatin1Char('\x1f') + message.source;
}

// The translation the build compiled from the file, as the application loads it.
bool loadCompiled(QTranslator& translator, const QString& language)
{
    return translator.load(vexa::pc::test::binaryDir()
                           + QStringLiteral("/language/Vistrel_%1.qm").arg(language));
}

QSet<QString> placeholders(const QString& text)
{
    static const QRegularExpression pattern(QStringLiteral("%\\d+"));
    QSet<QString> found;
    auto it = pattern.globalMatch(text);
    while (it.hasNext())
        found.insert(it.next().captured());
    return found;
}

}  // namespace

class TestTranslations : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void everySourceTextIsTranslated_data();
    void everySourceTextIsTranslated();
    void noTranslationOutlivesItsSource_data();
    void noTranslationOutlivesItsSource();
    void translationsKeepPlaceholdersAndLineBreaks_data();
    void translationsKeepPlaceholdersAndLineBreaks();
    void defaultPresetNamesUseTheFixedPrefixes_data();
    void defaultPresetNamesUseTheFixedPrefixes();
    void languageRowNamesTheLanguageItself_data();
    void languageRowNamesTheLanguageItself();
    void qtDialogsSpeakTheLanguage_data();
    void qtDialogsSpeakTheLanguage();
    void everyTranslatedCharacterIsDrawn_data();
    void everyTranslatedCharacterIsDrawn();

private:
    static void addLanguageRows();

    QTemporaryDir m_fresh;
};

void TestTranslations::addLanguageRows()
{
    QTest::addColumn<QString>("language");
    for (const char* language : {"en_US", "zh_CN", "zh_HK", "jp_JP", "ge_GE", "es_ES"})
        QTest::newRow(language) << QString::fromLatin1(language);
}

// One lupdate run brings copies of all six files up to date with the sources, with locations,
// so that a text missing from the committed files can be traced to its source line.
void TestTranslations::initTestCase()
{
    QVERIFY(m_fresh.isValid());
    QStringList arguments;
    for (const QString& option : QStringLiteral(KALVEN_LUPDATE_OPTIONS).split(QLatin1Char('|')))
        arguments << (option == QLatin1String("none") ? QStringLiteral("absolute") : option);
    arguments << QStringLiteral(KALVEN_TRANSLATED_DIRS).split(QLatin1Char('|'))
              << QStringLiteral("-ts");
    for (const char* language : {"en_US", "zh_CN", "zh_HK", "jp_JP", "ge_GE", "es_ES"}) {
        const QString copy = m_fresh.filePath(QFileInfo(translationPath(language)).fileName());
        QVERIFY(QFile::copy(translationPath(language), copy));
        QFile(copy).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
        arguments << copy;
    }
    QProcess lupdate;
    lupdate.setWorkingDirectory(QStringLiteral(KALVEN_SOURCE_ROOT));
    lupdate.setProcessChannelMode(QProcess::MergedChannels);
    lupdate.start(QStringLiteral(KALVEN_LUPDATE), arguments);
    QVERIFY2(lupdate.waitForFinished(60000), "lupdate did not finish");
    QVERIFY2(lupdate.exitStatus() == QProcess::NormalExit && lupdate.exitCode() == 0,
             lupdate.readAll().constData());
}

void TestTranslations::everySourceTextIsTranslated_data()
{
    addLanguageRows();
}

// A text new in the sources, or one whose translation was never finished.
void TestTranslations::everySourceTextIsTranslated()
{
    QFETCH(QString, language);
    const QString file = QFileInfo(translationPath(language)).fileName();
    const TranslationFile fresh = readTranslationFile(m_fresh.filePath(file));
    QVERIFY2(fresh.error.isEmpty(), qPrintable(fresh.error));
    QVERIFY(!fresh.messages.isEmpty());
    QStringList untranslated;
    for (const TranslationMessage& message : fresh.messages) {
        if (!message.type.isEmpty() || message.translation.isEmpty())
            untranslated << message.describe(file);
    }
    QVERIFY2(untranslated.isEmpty(),
             qPrintable(QStringLiteral("not translated (run the update_translations target and "
                                       "translate):\n")
                        + untranslated.join(QLatin1Char('\n'))));
}

void TestTranslations::noTranslationOutlivesItsSource_data()
{
    addLanguageRows();
}

// The committed file holds only texts the sources still have, none marked obsolete or vanished.
void TestTranslations::noTranslationOutlivesItsSource()
{
    QFETCH(QString, language);
    const QString file = QFileInfo(translationPath(language)).fileName();
    const TranslationFile committed = readTranslationFile(translationPath(language));
    const TranslationFile fresh = readTranslationFile(m_fresh.filePath(file));
    QVERIFY2(committed.error.isEmpty(), qPrintable(committed.error));
    QSet<QString> current;
    for (const TranslationMessage& message : fresh.messages) {
        if (message.type != QLatin1String("obsolete") && message.type != QLatin1String("vanished"))
            current.insert(keyOf(message));
    }
    QStringList stale;
    for (const TranslationMessage& message : committed.messages) {
        if (message.type == QLatin1String("obsolete") || message.type == QLatin1String("vanished"))
            stale << message.describe(file) + QStringLiteral(" is marked ") + message.type;
        else if (!current.contains(keyOf(message)))
            stale << message.describe(file) + QStringLiteral(" is no longer in the sources");
    }
    QVERIFY2(stale.isEmpty(), qPrintable(QStringLiteral("stale translations (run the "
                                                        "update_translations target):\n")
                                         + stale.join(QLatin1Char('\n'))));
}

void TestTranslations::translationsKeepPlaceholdersAndLineBreaks_data()
{
    addLanguageRows();
}

void TestTranslations::translationsKeepPlaceholdersAndLineBreaks()
{
    QFETCH(QString, language);
    const QString file = QFileInfo(translationPath(language)).fileName();
    const TranslationFile committed = readTranslationFile(translationPath(language));
    QStringList broken;
    for (const TranslationMessage& message : committed.messages) {
        if (message.translation.isEmpty())
            continue;
        if (placeholders(message.source) != placeholders(message.translation))
            broken << message.describe(file) + QStringLiteral(": placeholders differ");
        if (message.source.count(QLatin1Char('\n')) != message.translation.count(QLatin1Char('\n')))
            broken << message.describe(file) + QStringLiteral(": line breaks differ");
    }
    QVERIFY2(broken.isEmpty(), qPrintable(broken.join(QLatin1Char('\n'))));
}

void TestTranslations::defaultPresetNamesUseTheFixedPrefixes_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("prefix");
    QTest::newRow("en_US") << "en_US"
                           << "Preset Location ";
    QTest::newRow("zh_CN") << "zh_CN" << QString::fromUtf8("预置位 ");
    QTest::newRow("zh_HK") << "zh_HK" << QString::fromUtf8("預定位置 ");
    QTest::newRow("jp_JP") << "jp_JP" << QString::fromUtf8("ポジションメモリ ");
    QTest::newRow("ge_GE") << "ge_GE"
                           << "Voreingestellter ";
    QTest::newRow("es_ES") << "es_ES" << QString::fromUtf8("Posición ");
}

// A stored default name is recognised by these prefixes when the language changes, so the
// compiled translation must give exactly them in every context that names a preset.
void TestTranslations::defaultPresetNamesUseTheFixedPrefixes()
{
    QFETCH(QString, language);
    QFETCH(QString, prefix);
    QTranslator translator;
    QVERIFY(loadCompiled(translator, language));
    for (const char* context : {"GlobalParams", "MainUserUi", "PresetPosition"})
        QCOMPARE(translator.translate(context, "Preset Location "), prefix);
}

void TestTranslations::languageRowNamesTheLanguageItself_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("name");
    QTest::newRow("en_US") << "en_US"
                           << "English";
    QTest::newRow("zh_CN") << "zh_CN" << QString::fromUtf8("简体中文");
    QTest::newRow("zh_HK") << "zh_HK" << QString::fromUtf8("繁體中文");
    QTest::newRow("jp_JP") << "jp_JP" << QString::fromUtf8("日本語");
    QTest::newRow("ge_GE") << "ge_GE"
                           << "Deutsch";
    QTest::newRow("es_ES") << "es_ES" << QString::fromUtf8("Español");
}

// The settings panel's language row shows the current language as the popup lists it.
void TestTranslations::languageRowNamesTheLanguageItself()
{
    QFETCH(QString, language);
    QFETCH(QString, name);
    QTranslator translator;
    QVERIFY(loadCompiled(translator, language));
    QCOMPARE(translator.translate("SystemSettingUi", "English"), name);
}

void TestTranslations::qtDialogsSpeakTheLanguage_data()
{
    QTest::addColumn<QString>("language");
    for (const char* language : {"zh_CN", "zh_HK", "jp_JP", "ge_GE", "es_ES"})
        QTest::newRow(language) << QString::fromLatin1(language);
}

// The file dialogs of the upgrade flows are Qt's own: the build puts Qt's translations of the
// language into the same file.
void TestTranslations::qtDialogsSpeakTheLanguage()
{
    QFETCH(QString, language);
    QTranslator translator;
    QVERIFY(loadCompiled(translator, language));
    const QString lookIn = translator.translate("QFileDialog", "Look in:");
    QVERIFY2(!lookIn.isEmpty() && lookIn != QLatin1String("Look in:"),
             "Qt's own translations are missing: is qttranslations5-l10n installed?");
}

void TestTranslations::everyTranslatedCharacterIsDrawn_data()
{
    addLanguageRows();
}

// With the application font as it is without font files (the installed families), no character
// of any translation falls into a box.
void TestTranslations::everyTranslatedCharacterIsDrawn()
{
    QFETCH(QString, language);
    const QString file = QFileInfo(translationPath(language)).fileName();
    const TranslationFile committed = readTranslationFile(translationPath(language));
    QVERIFY2(committed.error.isEmpty(), qPrintable(committed.error));
    QTemporaryDir noFontFiles;
    const QFont font = vexa::pc::AppFonts::font(vexa::pc::AppFonts::choose(noFontFiles.path()));
    QSet<QChar> characters;
    for (const TranslationMessage& message : committed.messages) {
        for (const QChar character : message.translation) {
            if (!character.isSpace() && !character.isSurrogate())
                characters.insert(character);
        }
    }
    QStringList boxed;
    for (const QChar character : characters) {
        if (vexa::pc::AppFonts::coverageOf(font, language, QString(character)).missingGlyphs)
            boxed << QStringLiteral("U+%1 %2")
                         .arg(character.unicode(), 4, 16, QLatin1Char('0'))
                         .arg(character);
    }
    boxed.sort();
    QVERIFY2(boxed.isEmpty(), qPrintable(file + QStringLiteral(": drawn as boxes: ")
                                         + boxed.join(QStringLiteral(", "))));
}

QTEST_MAIN(TestTranslations)
#include "tst_translations.moc"
