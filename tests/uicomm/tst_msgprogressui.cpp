#include "tests/uicomm/UiTestSupport.h"
#include "uicomm/MsgProgressUi.h"
#include "uvc/upgrade/ProgressCodes.h"

#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>

using vexa::pc::test::clickButton;
using vexa::pc::test::forceOk;
using vexa::pc::test::ProgressView;
using vexa::pc::test::runModal;

using Step = QPair<int, QString>;
using Steps = QList<Step>;
Q_DECLARE_METATYPE(Steps)

class TestMsgProgressUi : public QObject
{
    Q_OBJECT

private slots:
    void startsHiddenWithOkUnavailable();
    void progressCodes_data();
    void progressCodes();
    void keysWaitForTheOutcome_data();
    void keysWaitForTheOutcome();
    void windowManagerCloseEndsTheRun_data();
    void windowManagerCloseEndsTheRun();
    void textGrowsTheDialog();
    void percentageShowsTheRawValue();
    void languageChangeRestoresTheFormTexts();
};

namespace {

const QString kInfoRules = QStringLiteral("padding-left:20px;\npadding-right:20px;\nfont-size:13px;"
                                          "\npadding-bottom:10px;\npadding-top:8px;\n");

}  // namespace

void TestMsgProgressUi::startsHiddenWithOkUnavailable()
{
    MsgProgressUi dialog(nullptr);
    const ProgressView view(&dialog);
    QVERIFY(!dialog.isVisible());
    QCOMPARE(view.title(), QStringLiteral("Progress info"));
    QCOMPARE(view.percent(), QStringLiteral("0%"));
    QCOMPARE(view.bar(), 0);
    QVERIFY(!view.okAvailable());
    QVERIFY(view.okShown());
    QVERIFY(!dialog.isFailed());
    QCOMPARE(dialog.windowModality(), Qt::ApplicationModal);
    QVERIFY(dialog.windowFlags().testFlag(Qt::FramelessWindowHint));
    QVERIFY(dialog.windowFlags().testFlag(Qt::Dialog));
}

void TestMsgProgressUi::progressCodes_data()
{
    QTest::addColumn<Steps>("steps");
    QTest::addColumn<int>("bar");
    QTest::addColumn<QString>("info");
    QTest::addColumn<QString>(
        "colour");  // the colour rule after the fixed rules; empty: never styled
    QTest::addColumn<bool>("okAvailable");
    QTest::addColumn<int>("answer");  // what OK answers, when available
    QTest::addColumn<QString>("critical");

    QTest::newRow("progress with an empty text keeps the text")
        << Steps{{0, "Started"}, {55, ""}} << 55 << "Started"
        << "color:white;" << false << 0 << "";
    QTest::newRow("progress 0 with a text") << Steps{{0, "Start"}} << 0 << "Start"
                                            << "color:white;" << false << 0 << "";
    QTest::newRow("error, then progress keeps the error text")
        << Steps{{-1, "Broken"}, {40, "Going"}} << 40 << "Broken"
        << "color:red;" << true << 0x10000 << "";
    QTest::newRow("error, then 0 clears the failure")
        << Steps{{-1, "Broken"}, {0, "Again"}} << 0 << "Again"
        << "color:white;" << true << 0x4000 << "";
    QTest::newRow("warning leaves OK unavailable")
        << Steps{{30, "Working"}, {-2, "Careful"}} << 30 << "Careful"
        << "color:yellow;" << false << 0 << "";
    QTest::newRow("warning, then success") << Steps{{-2, "Careful"}, {100, "Done"}} << 100 << "Done"
                                           << "color:green;" << true << 0x4000 << "";
    QTest::newRow("warning clears a failure")
        << Steps{{-1, "Broken"}, {-2, "Careful"}} << 0 << "Careful"
        << "color:yellow;" << true << 0x4000 << "";
    QTest::newRow("failure") << Steps{{30, ""}, {-3, "Failed"}} << 30 << "Failed"
                             << "color:yellow;" << true << 0x10000 << "";
    QTest::newRow("success with an empty text empties it")
        << Steps{{20, "Working"}, {100, ""}} << 100 << ""
        << "color:green;" << true << 0x4000 << "";
    QTest::newRow("failure, then success still answers No")
        << Steps{{-3, "Failed"}, {100, "Done"}} << 100 << "Done"
        << "color:green;" << true << 0x10000 << "";
    QTest::newRow("progress 99 is progress") << Steps{{99, "Almost"}} << 99 << "Almost"
                                             << "color:white;" << false << 0 << "";
    QTest::newRow("101 is unknown") << Steps{{20, "Working"}, {101, "Odd"}} << 20 << "Working"
                                    << "color:white;" << true << 0x4000 << "Unknown value = 101";
    QTest::newRow("-4 is unknown") << Steps{{20, "Working"}, {-4, "Odd"}} << 20 << "Working"
                                   << "color:white;" << true << 0x4000 << "Unknown value = -4";
}

void TestMsgProgressUi::progressCodes()
{
    QFETCH(Steps, steps);
    QFETCH(int, bar);
    QFETCH(QString, info);
    QFETCH(QString, colour);
    QFETCH(bool, okAvailable);
    QFETCH(int, answer);
    QFETCH(QString, critical);

    MsgProgressUi dialog(nullptr);

    const ProgressView view(&dialog);
    if (!critical.isEmpty())
        QTest::ignoreMessage(QtCriticalMsg, qPrintable(critical));
    for (const Step& step : steps)
        dialog.onProgressUpdate(step.first, step.second);

    QCOMPARE(view.bar(), bar);
    QCOMPARE(view.percent(), QString::number(bar) + QLatin1Char('%'));
    QCOMPARE(view.text(), info);
    QCOMPARE(view.textStyle(), kInfoRules + colour);
    QCOMPARE(view.okAvailable(), okAvailable);
    QVERIFY(view.okShown());
    if (!okAvailable)
        return;

    const auto run = runModal([&] { return dialog.exec(); }, [&] { clickButton(&dialog, "pbOk"); },
                              [&] { forceOk(&dialog); });
    QVERIFY(!run.guardFired);
    QCOMPARE(run.result, answer);
    QVERIFY(!dialog.isVisible());
}

// While the job runs no key ends the dialog; once it has an outcome Return, Escape or Space
// press OK.
void TestMsgProgressUi::keysWaitForTheOutcome_data()
{
    QTest::addColumn<int>("key");
    QTest::newRow("Escape") << int(Qt::Key_Escape);
    QTest::newRow("Return") << int(Qt::Key_Return);
    QTest::newRow("Space") << int(Qt::Key_Space);
}

void TestMsgProgressUi::keysWaitForTheOutcome()
{
    QFETCH(int, key);
    MsgProgressUi dialog(nullptr);
    bool visibleWhileRunning = false;
    const auto pressOnFocus = [&] {
        QWidget* focus = QApplication::focusWidget();
        QTest::keyClick(focus ? focus : &dialog, Qt::Key(key));
    };
    const auto run = runModal([&] { return dialog.exec(); },
                              [&] {
                                  dialog.activateWindow();
                                  QVERIFY(QTest::qWaitForWindowActive(&dialog));
                                  dialog.onProgressUpdate(40, QString());
                                  pressOnFocus();
                                  QTest::qWait(50);
                                  visibleWhileRunning = dialog.isVisible();
                                  dialog.onProgressUpdate(vexa::pc::kErrCodeSuccess,
                                                          QStringLiteral("Done"));
                                  pressOnFocus();
                              },
                              [&] { forceOk(&dialog); });
    QVERIFY(!run.guardFired);
    QVERIFY(visibleWhileRunning);
    QCOMPARE(run.result, 0x4000);
}

void TestMsgProgressUi::windowManagerCloseEndsTheRun_data()
{
    QTest::addColumn<int>("outcome");
    QTest::addColumn<int>("answer");
    // No outcome yet: the close cancels the job's run.
    QTest::newRow("running") << 40 << 0x10000;
    QTest::newRow("warning only") << int(vexa::pc::kErrCodeWarn) << 0x10000;
    // An outcome made OK available: the close answers as OK would.
    QTest::newRow("succeeded") << int(vexa::pc::kErrCodeSuccess) << 0x4000;
    QTest::newRow("failed") << int(vexa::pc::kErrCodeFailure) << 0x10000;
}

void TestMsgProgressUi::windowManagerCloseEndsTheRun()
{
    QFETCH(int, outcome);
    QFETCH(int, answer);
    MsgProgressUi dialog(nullptr);
    const auto run = runModal([&] { return dialog.exec(); },
                              [&] {
                                  dialog.onProgressUpdate(outcome, QStringLiteral("state"));
                                  dialog.close();
                              },
                              [&] { forceOk(&dialog); });
    QVERIFY(!run.guardFired);
    QCOMPARE(run.result, answer);
    QVERIFY(!dialog.isVisible());
}

void TestMsgProgressUi::textGrowsTheDialog()
{
    MsgProgressUi dialog(nullptr);
    const ProgressView view(&dialog);
    dialog.show();
    dialog.onProgressUpdate(10, QStringLiteral("One line"));
    const int oneLine = dialog.height();
    dialog.onProgressUpdate(
        20, QStringLiteral("Warning:\n1 Do not disconnect the device during upgrade, otherwise "
                           "the device will crash!\n2 Close every other application.\n"));
    QVERIFY2(dialog.height() > oneLine,
             qPrintable(QStringLiteral("%1 / %2").arg(dialog.height()).arg(oneLine)));
    auto* info = dialog.findChild<QLabel*>(QStringLiteral("lbInfo"));
    // Every wrapped line fits: the label is at least as tall as the text's lines.
    QVERIFY(info->height() >= info->fontMetrics().lineSpacing() * 4);
}

void TestMsgProgressUi::percentageShowsTheRawValue()
{
    MsgProgressUi dialog(nullptr);
    const ProgressView view(&dialog);
    dialog.setMaxProg(200);
    dialog.setProgress(150);
    QCOMPARE(view.percent(), QStringLiteral("150%"));
    QCOMPARE(view.bar(), 150);
    dialog.setProgress(-5);
    QCOMPARE(view.percent(), QStringLiteral("150%"));
}

void TestMsgProgressUi::languageChangeRestoresTheFormTexts()
{
    MsgProgressUi dialog(nullptr);
    const ProgressView view(&dialog);
    dialog.setTitle(QStringLiteral("Downloading Software"));
    dialog.onProgressUpdate(40, QStringLiteral("Kept"));
    QEvent change(QEvent::LanguageChange);
    QCoreApplication::sendEvent(&dialog, &change);
    QCOMPARE(view.title(), QStringLiteral("Downloading firmware"));
    QCOMPARE(dialog.findChild<QPushButton*>(QStringLiteral("pbOk"))->text(), QStringLiteral("OK"));
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Progress"));
    QCOMPARE(view.text(), QStringLiteral("Kept"));
    QCOMPARE(view.percent(), QStringLiteral("40%"));
}

QTEST_MAIN(TestMsgProgressUi)
#include "tst_msgprogressui.moc"
