#include "comm/MonotonicClock.h"
#include "tests/uicomm/UiTestSupport.h"
#include "uicomm/DownloadProgress.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>

using vexa::pc::MonotonicClock;
using vexa::pc::PkgDownloader;
using vexa::pc::test::clickButton;
using vexa::pc::test::forceOk;
using vexa::pc::test::ProgressView;
using vexa::pc::test::runModal;

class TestDownloadProgress : public QObject
{
    Q_OBJECT

private slots:
    void cleanup();
    void startShowsNameAndTotal();
    void dataIsShownAtMostEvery101Ms_data();
    void dataIsShownAtMostEvery101Ms();
    void unknownSizeShowsNoProgress();
    void outcomes_data();
    void outcomes();
    void otherTypesAreIgnored();
    void timeoutEndsTheRunAsFailed();
    void aReusedDialogStartsEachRunWithoutOk();
    void anEarlierRunsTimeoutNeverReachesALaterRun();
};

namespace {

// The numbers of download_progress_cases.py.
constexpr int kTotal = 5243880;  // 5 MB and 1000 bytes
const QString kName = QStringLiteral("vuro_main_Hi3516DV300_1.0.5.1_release.bin");

// Adds nothing, but lets the dialog redraw once its 101 ms have passed.
int nudge(DownloadProgress& dialog)
{
    dialog.onDownloadProgressUpdate(PkgDownloader::Progress, 0, QString());
    return ProgressView(&dialog).bar();
}

}  // namespace

void TestDownloadProgress::cleanup()
{
    MonotonicClock::setForTests({});
}

void TestDownloadProgress::startShowsNameAndTotal()
{
    DownloadProgress dialog(nullptr);
    const ProgressView view(&dialog);
    QCOMPARE(view.title(), QStringLiteral("Downloading Firmware"));
    QCOMPARE(dialog.width(), 360);
    dialog.onDownloadProgressUpdate(PkgDownloader::Start, kTotal, kName);
    QCOMPARE(view.text(), kName + QStringLiteral("\n0MB/s - 0MB, total 5MB"));
    QCOMPARE(view.bar(), 0);
    QVERIFY(!view.okAvailable());
}

void TestDownloadProgress::dataIsShownAtMostEvery101Ms_data()
{
    QTest::addColumn<int>("received");
    QTest::addColumn<int>("percent");
    QTest::addColumn<QString>("receivedMb");
    QTest::addColumn<QString>("speed");  // all of it within the first 101 ms
    QTest::newRow("half a MB") << 524288 << 9 << "0"
                               << "5.07";
    QTest::newRow("two and a half MB") << 2621440 << 49 << "2"
                                       << "25.35";
    QTest::newRow("one byte short") << kTotal - 1 << 99 << "5"
                                    << "50.70";
}

// On a clock of the test's own: how long the machine takes between two steps does not count.
void TestDownloadProgress::dataIsShownAtMostEvery101Ms()
{
    QFETCH(int, received);
    QFETCH(int, percent);
    QFETCH(QString, receivedMb);
    QFETCH(QString, speed);
    qint64 now = 500000;
    MonotonicClock::setForTests([&now] { return now; });
    DownloadProgress dialog(nullptr);
    const ProgressView view(&dialog);
    dialog.onDownloadProgressUpdate(PkgDownloader::Start, kTotal, kName);
    const QString started = view.text();

    // Reports within 101 ms of the start only add up.
    dialog.onDownloadProgressUpdate(PkgDownloader::Progress, received / 2, QString());
    now += 100;
    dialog.onDownloadProgressUpdate(PkgDownloader::Progress, received - received / 2, QString());
    QCOMPARE(view.bar(), 0);
    QCOMPARE(view.text(), started);

    // The first report after the gap shows the whole amount.
    now += 1;
    QCOMPARE(nudge(dialog), percent);
    QCOMPARE(view.text(),
             QStringLiteral("%1\n%2MB/s - %3MB, total 5MB").arg(kName, speed, receivedMb));
    QVERIFY(!view.okAvailable());

    // The next redraw waits 101 ms from this one; nothing came in meanwhile.
    const QString shown = view.text();
    now += 100;
    QCOMPARE(nudge(dialog), percent);
    QCOMPARE(view.text(), shown);
    now += 1;
    nudge(dialog);
    QCOMPARE(view.text(), QStringLiteral("%1\n0.00MB/s - %2MB, total 5MB").arg(kName, receivedMb));
}

void TestDownloadProgress::unknownSizeShowsNoProgress()
{
    DownloadProgress dialog(nullptr);
    const ProgressView view(&dialog);
    dialog.onDownloadProgressUpdate(PkgDownloader::Start, 0, kName);
    dialog.onDownloadProgressUpdate(PkgDownloader::Progress, 4096, QString());
    const QString started = view.text();
    QTRY_VERIFY((nudge(dialog), view.text() != started));
    QCOMPARE(view.bar(), 0);
    QVERIFY(!view.okAvailable());
}

void TestDownloadProgress::outcomes_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("value");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("expectedBar");
    QTest::addColumn<int>("answer");
    const QString done = kName + QStringLiteral("\n0MB/s - 5MB, total 5MB");
    QTest::newRow("finished") << int(PkgDownloader::Finished) << 0 << done << 100 << 0x4000;
    QTest::newRow("local package current")
        << int(PkgDownloader::UpToDate) << 0 << done << 100 << 0x4000;
    QTest::newRow("error hides the downloader's message")
        << int(PkgDownloader::Error) << 0 << "Download error!" << 0 << 0x10000;
    QTest::newRow("exactly the announced bytes")
        << int(PkgDownloader::Progress) << kTotal << "" << 100 << 0x4000;
}

void TestDownloadProgress::outcomes()
{
    QFETCH(int, type);
    QFETCH(int, value);
    QFETCH(QString, text);
    QFETCH(int, expectedBar);
    QFETCH(int, answer);
    DownloadProgress dialog(nullptr);
    const ProgressView view(&dialog);
    dialog.onDownloadProgressUpdate(PkgDownloader::Start, kTotal, kName);
    if (type == PkgDownloader::Progress) {
        dialog.onDownloadProgressUpdate(PkgDownloader::Progress, value, QString());
        QTRY_COMPARE(nudge(dialog), expectedBar);
        text = view.text();
    } else {
        dialog.onDownloadProgressUpdate(PkgDownloader::InfoType(type), value,
                                        QStringLiteral("Firmware verify failed"));
    }
    QCOMPARE(view.text(), text);
    QCOMPARE(view.bar(), expectedBar);
    QVERIFY(view.okAvailable());
    const auto run = runModal([&] { return dialog.exec(); }, [&] { clickButton(&dialog, "pbOk"); },
                              [&] { forceOk(&dialog); });
    QVERIFY(!run.guardFired);
    QCOMPARE(run.result, answer);
}

void TestDownloadProgress::otherTypesAreIgnored()
{
    DownloadProgress dialog(nullptr);
    const ProgressView view(&dialog);
    dialog.onDownloadProgressUpdate(PkgDownloader::Start, kTotal, kName);
    const QString started = view.text();
    dialog.onDownloadProgressUpdate(PkgDownloader::InfoType(5), kTotal, QStringLiteral("five"));
    dialog.onDownloadProgressUpdate(PkgDownloader::InfoType(-1), kTotal,
                                    QStringLiteral("minus one"));
    QCOMPARE(view.text(), started);
    QVERIFY(!view.okAvailable());
}

void TestDownloadProgress::timeoutEndsTheRunAsFailed()
{
    DownloadProgress dialog(50, nullptr);
    const ProgressView view(&dialog);
    QString shown;
    const auto run = runModal([&] { return dialog.exec(); },
                              [&] {
                                  QTRY_VERIFY(view.okAvailable());
                                  shown = view.text();
                                  clickButton(&dialog, "pbOk");
                              },
                              [&] { forceOk(&dialog); });
    QVERIFY(!run.guardFired);
    QCOMPARE(shown, QStringLiteral("Download timeout, please try again later!"));
    QCOMPARE(run.result, 0x10000);
}

void TestDownloadProgress::aReusedDialogStartsEachRunWithoutOk()
{
    DownloadProgress dialog(nullptr);
    const ProgressView view(&dialog);
    auto run = runModal([&] { return dialog.exec(); },
                        [&] {
                            dialog.onDownloadProgressUpdate(PkgDownloader::Start, kTotal, kName);
                            dialog.onDownloadProgressUpdate(PkgDownloader::Finished, 0, QString());
                            clickButton(&dialog, "pbOk");
                        },
                        [&] { forceOk(&dialog); });
    QCOMPARE(run.result, 0x4000);

    // The second download has not reported anything yet: OK must not end its run.
    dialog.setFailed(false);
    bool okAtStart = true;
    run = runModal([&] { return dialog.exec(); },
                   [&] {
                       okAtStart = view.okAvailable();
                       dialog.onDownloadProgressUpdate(PkgDownloader::Error, 0, QString());
                       clickButton(&dialog, "pbOk");
                   },
                   [&] { forceOk(&dialog); });
    QVERIFY(!run.guardFired);
    QVERIFY(!okAtStart);
    QCOMPARE(run.result, 0x10000);
}

void TestDownloadProgress::anEarlierRunsTimeoutNeverReachesALaterRun()
{
    DownloadProgress dialog(3000, nullptr);
    const ProgressView view(&dialog);
    auto run = runModal([&] { return dialog.exec(); },
                        [&] {
                            dialog.onDownloadProgressUpdate(PkgDownloader::Finished, 0, QString());
                            clickButton(&dialog, "pbOk");
                        },
                        [&] { forceOk(&dialog); });
    QCOMPARE(run.result, 0x4000);
    QTest::qWait(2000);

    // 3500 ms after the first run started (its time-out would have fired at 3000 ms), 1500 ms
    // into the second (its own fires at 3000 ms, far enough for a busy machine).
    dialog.setFailed(false);
    QString shown;
    run = runModal([&] { return dialog.exec(); },
                   [&] {
                       dialog.onDownloadProgressUpdate(PkgDownloader::Start, kTotal, kName);
                       QTest::qWait(1500);
                       shown = view.text();
                       dialog.onDownloadProgressUpdate(PkgDownloader::Finished, 0, QString());
                       clickButton(&dialog, "pbOk");
                   },
                   [&] { forceOk(&dialog); });
    QVERIFY(!run.guardFired);
    QCOMPARE(shown, kName + QStringLiteral("\n0MB/s - 0MB, total 5MB"));
    QCOMPARE(run.result, 0x4000);
}

QTEST_MAIN(TestDownloadProgress)
#include "tst_downloadprogress.moc"
