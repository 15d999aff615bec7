#include "tests/uicomm/UiTestSupport.h"
#include "uicomm/MsgInfoUi.h"

#include <QApplication>
#include <QDesktopServices>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QUrl>

using vexa::pc::test::clickButton;
using vexa::pc::test::runModal;

// Receives the URLs handed to the desktop's opener.
class UrlRecorder : public QObject
{
    Q_OBJECT

public:
    QList<QUrl> opened;

public slots:
    void open(const QUrl& url) { opened.append(url); }
};

class TestMsgInfoUi : public QObject
{
    Q_OBJECT

private slots:
    void onlyYesUntilNoIsAdded();
    void buttonsCanBeRemovedDisabledAndRenamed();
    void aSingleButtonStandsInTheMiddle();
    void aLongWordWidensTheBox();
    void runEndsWithTheAnswer_data();
    void runEndsWithTheAnswer();
    void keepOpenYesEndsTheRunButKeepsTheBox();
    void keysAnswerTheBox_data();
    void keysAnswerTheBox();
    void textChangesResizeUnlessKeptOpen();
    void plainTextShowsMarkupAsItStands();
    void runIsCentredOnTheParent();
    void aBoxThatGrowsOpenStaysCentred();
    void onlyWebLinksAreOpened();
    void languageChangeRestoresTheFormTexts();
};

namespace {

QPushButton* button(MsgInfoUi& box, const char* name)
{
    return box.findChild<QPushButton*>(QLatin1String(name));
}

QLabel* label(MsgInfoUi& box, const char* name)
{
    return box.findChild<QLabel*>(QLatin1String(name));
}

}  // namespace

void TestMsgInfoUi::onlyYesUntilNoIsAdded()
{
    QWidget parent;
    MsgInfoUi box(&parent);
    box.show();
    QVERIFY(button(box, "pbYes")->isVisible());
    QVERIFY(button(box, "pbYes")->isEnabled());
    QVERIFY(!button(box, "pbNo")->isVisible());
    QVERIFY(!button(box, "pbNo")->isEnabled());

    box.addButton(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
    QVERIFY(button(box, "pbNo")->isVisible());
    QVERIFY(button(box, "pbNo")->isEnabled());
    QCOMPARE(button(box, "pbNo")->text(), QStringLiteral("No"));
    QCOMPARE(button(box, "pbYes")->text(), QStringLiteral("Yes"));
    QVERIFY(button(box, "pbNo")->x() < button(box, "pbYes")->x());
}

void TestMsgInfoUi::buttonsCanBeRemovedDisabledAndRenamed()
{
    MsgInfoUi box(QStringLiteral("Title"), QStringLiteral("Text"), nullptr);
    box.addButton(QMessageBox::No);
    box.show();

    box.setButtonState(QMessageBox::Yes, false);
    QVERIFY(!button(box, "pbYes")->isEnabled());
    QVERIFY(button(box, "pbNo")->isEnabled());

    box.setButtonText(QMessageBox::Yes | QMessageBox::No, QStringLiteral("Both"));
    QCOMPARE(button(box, "pbYes")->text(), QStringLiteral("Both"));
    QCOMPARE(button(box, "pbNo")->text(), QStringLiteral("Both"));

    box.removeButton(QMessageBox::No);
    QVERIFY(!button(box, "pbNo")->isVisible());
    QVERIFY(!button(box, "pbNo")->isEnabled());
    QVERIFY(button(box, "pbYes")->isVisible());
    QCOMPARE(label(box, "lbTitle")->text(), QStringLiteral("Title"));
    QCOMPARE(label(box, "lbContent")->text(), QStringLiteral("Text"));
}

// A box with one answer shows it in the middle of the button row, not at its right end; with
// two, No stands at the left end and Yes at the right end.
void TestMsgInfoUi::aSingleButtonStandsInTheMiddle()
{
    MsgInfoUi box(QStringLiteral("Title"),
                  QStringLiteral("A text long enough to widen the box a "
                                 "good deal beyond its two buttons."),
                  nullptr);
    box.show();
    QVERIFY(QTest::qWaitForWindowExposed(&box));
    const auto centre = [&box](const char* name) {
        QPushButton* b = button(box, name);
        return b->mapTo(&box, b->rect().center()).x();
    };
    const int middle = box.rect().center().x();
    QTRY_VERIFY2(qAbs(centre("pbYes") - middle) <= 2,
                 qPrintable(QStringLiteral("%1 %2").arg(centre("pbYes")).arg(middle)));

    box.addButton(QMessageBox::No);
    QTRY_VERIFY(centre("pbNo") < middle - 40 && centre("pbYes") > middle + 40);
    box.removeButton(QMessageBox::No);
    QTRY_VERIFY(qAbs(centre("pbYes") - middle) <= 2);
}

// A file's name has no place to wrap at: the box grows to show it whole.
void TestMsgInfoUi::aLongWordWidensTheBox()
{
    const QString path = QStringLiteral("20261218_083315_vexa_log_KVUR0336592896.tar.gz");
    MsgInfoUi box(QStringLiteral("Title"), QStringLiteral("Please wait."), nullptr);
    box.show();
    QVERIFY(QTest::qWaitForWindowExposed(&box));
    // The text arrives while the box is shown, as a flow's outcome does.
    box.setText(QStringLiteral("Done.\n\nSaved as %1.").arg(path));
    QLabel* content = label(box, "lbContent");
    const int needed = QFontMetrics(content->font()).horizontalAdvance(path + QLatin1Char('.'));
    QVERIFY(needed < 560);
    QTRY_VERIFY2(
        content->width() >= needed && box.width() > content->width(),
        qPrintable(
            QStringLiteral("%1 %2 < %3").arg(box.width()).arg(content->width()).arg(needed)));
}

void TestMsgInfoUi::runEndsWithTheAnswer_data()
{
    QTest::addColumn<QString>("ending");
    QTest::addColumn<int>("expected");
    QTest::newRow("Yes") << "pbYes" << 0x4000;
    QTest::newRow("No") << "pbNo" << 0x10000;
    QTest::newRow("closed otherwise") << "close" << -1;
}

void TestMsgInfoUi::runEndsWithTheAnswer()
{
    QFETCH(QString, ending);
    QFETCH(int, expected);
    MsgInfoUi box(QStringLiteral("Question"), QStringLiteral("Go on?"), nullptr);
    box.addButton(QMessageBox::No);
    bool clicked = true;
    const auto run = runModal([&] { return box.exec(); },
                              [&] {
                                  if (ending == QLatin1String("close"))
                                      box.close();
                                  else
                                      clicked = clickButton(&box, ending.toLatin1().constData());
                              },
                              [&] { box.close(); });
    QVERIFY(clicked);
    QVERIFY(!run.guardFired);
    QCOMPARE(run.result, expected);
    QVERIFY(!box.isVisible());
    QVERIFY(box.isWindow());
    QCOMPARE(box.windowModality(), Qt::ApplicationModal);
    QVERIFY(box.windowFlags().testFlag(Qt::FramelessWindowHint));
}

// The box answers the keyboard as a dialog does. `keys` are pressed one after the other on the
// widget that has the keyboard focus (the box itself when none has).
void TestMsgInfoUi::keysAnswerTheBox_data()
{
    QTest::addColumn<int>("buttons");
    QTest::addColumn<int>("defaultAnswer");
    QTest::addColumn<QList<int>>("keys");
    QTest::addColumn<int>("expected");
    const QMessageBox::StandardButtons question = QMessageBox::Yes | QMessageBox::No;
    const QMessageBox::StandardButtons message = QMessageBox::Yes;
    const int yes = QMessageBox::Yes;
    const int no = QMessageBox::No;
    const struct
    {
        const char* name;
        QMessageBox::StandardButtons buttons;
        int defaultAnswer;
        QList<int> keys;
        int expected;
    } rows[] = {
        {"question, Return: Yes", question, yes, {Qt::Key_Return}, yes},
        {"question, keypad Enter: Yes", question, yes, {Qt::Key_Enter}, yes},
        {"question, Escape: No", question, yes, {Qt::Key_Escape}, no},
        {"question, Space: Yes has the focus", question, yes, {Qt::Key_Space}, yes},
        {"question, Tab, Space: No", question, yes, {Qt::Key_Tab, Qt::Key_Space}, no},
        {"question, Tab, Return: No", question, yes, {Qt::Key_Tab, Qt::Key_Return}, no},
        {"message, Return: Yes", message, yes, {Qt::Key_Return}, yes},
        {"message, Escape: its only answer", message, yes, {Qt::Key_Escape}, yes},
        {"No by default, Return: No", question, no, {Qt::Key_Return}, no},
        {"No by default, Space: No has the focus", question, no, {Qt::Key_Space}, no},
        {"No by default, Escape: No", question, no, {Qt::Key_Escape}, no},
        {"No by default, Shift+Tab, Return: Yes",
         question,
         no,
         {Qt::Key_Backtab, Qt::Key_Return},
         yes},
        {"No by default without No: Return Yes", message, no, {Qt::Key_Return}, yes},
    };
    for (const auto& row : rows)
        QTest::newRow(row.name) << int(row.buttons) << row.defaultAnswer << row.keys
                                << row.expected;
}

void TestMsgInfoUi::keysAnswerTheBox()
{
    QFETCH(int, buttons);
    QFETCH(int, defaultAnswer);
    QFETCH(QList<int>, keys);
    QFETCH(int, expected);
    MsgInfoUi box(QStringLiteral("Question"), QStringLiteral("Go on?"), nullptr);
    box.addButton(QMessageBox::StandardButtons(buttons));
    box.setDefaultButton(QMessageBox::StandardButton(defaultAnswer));
    const auto run = runModal([&] { return box.exec(); },
                              [&] {
                                  box.activateWindow();
                                  QVERIFY(QTest::qWaitForWindowActive(&box));
                                  for (const int key : keys) {
                                      QWidget* focus = QApplication::focusWidget();
                                      QTest::keyClick(focus ? focus : &box, Qt::Key(key));
                                  }
                              },
                              [&] { box.close(); });
    QVERIFY(!run.guardFired);
    QCOMPARE(run.result, expected);
    QVERIFY(!box.isVisible());
}

void TestMsgInfoUi::keepOpenYesEndsTheRunButKeepsTheBox()
{
    MsgInfoUi box(QStringLiteral("Restore"), QStringLiteral("Reset now?"), nullptr);
    box.keepOpen = true;
    box.resize(420, 200);
    auto run = runModal([&] { return box.exec(); }, [&] { clickButton(&box, "pbYes"); },
                        [&] { box.close(); });
    QVERIFY(!run.guardFired);
    QCOMPARE(run.result, 0x4000);
    QVERIFY(box.isVisible());
    QCOMPARE(box.size(), QSize(420, 200));

    // The same box runs again, without being resized; once keepOpen is cleared Yes closes it.
    run = runModal(
        [&] { return box.exec(); },
        [&] {
            box.setText(QStringLiteral("Done, with a text long enough to need a second line "
                                       "and a third one when the box would be fitted to it"));
            QCOMPARE(box.size(), QSize(420, 200));
            box.keepOpen = false;
            clickButton(&box, "pbYes");
        },
        [&] { box.close(); });
    QVERIFY(!run.guardFired);
    QCOMPARE(run.result, 0x4000);
    QVERIFY(!box.isVisible());
}

void TestMsgInfoUi::textChangesResizeUnlessKeptOpen()
{
    MsgInfoUi box(QStringLiteral("Title"), QStringLiteral("Short"), nullptr);
    box.show();
    box.adjustSize();
    const int shortHeight = box.height();
    box.setText(QStringLiteral("A message long enough to wrap over several lines of the box, "
                               "so that the box has to grow to show all of it to the user"));
    QVERIFY2(box.height() > shortHeight, qPrintable(QString::number(box.height())));

    const QSize kept = box.size();
    box.keepOpen = true;
    box.setText(QStringLiteral("Short"));
    QCOMPARE(box.size(), kept);
}

void TestMsgInfoUi::plainTextShowsMarkupAsItStands()
{
    MsgInfoUi box(nullptr);
    const QString text = QStringLiteral("<b>camera</b>");
    box.setText(text);
    QLabel* content = label(box, "lbContent");
    content->ensurePolished();
    // Shown as markup the text would be the one bold word; shown as it stands it is wider.
    QLabel rendered;
    rendered.setFont(content->font());
    rendered.setTextFormat(Qt::RichText);
    rendered.setText(text);
    QVERIFY2(content->sizeHint().width() > rendered.sizeHint().width(),
             qPrintable(QStringLiteral("%1 vs %2")
                            .arg(content->sizeHint().width())
                            .arg(rendered.sizeHint().width())));
    QCOMPARE(content->text(), text);
}

void TestMsgInfoUi::runIsCentredOnTheParent()
{
    QWidget parent;
    parent.setGeometry(100, 120, 800, 600);
    parent.show();
    MsgInfoUi box(QStringLiteral("Tips"), QStringLiteral("Centred"), &parent);
    QRect shown;
    const auto run = runModal([&] { return box.exec(); },
                              [&] {
                                  shown = box.geometry();
                                  clickButton(&box, "pbYes");
                              },
                              [&] { box.close(); });
    QVERIFY(!run.guardFired);
    // Centre of the parent (100 + 899) / 2 = 499, (120 + 719) / 2 = 419, less half the box's
    // last-pixel extent, each division truncated.
    QCOMPARE(shown.x(), 499 - (shown.width() - 1) / 2);
    QCOMPARE(shown.y(), 419 - (shown.height() - 1) / 2);
}

// A flow's box stays open while its text changes; the outcome naming a long file widens it.
void TestMsgInfoUi::aBoxThatGrowsOpenStaysCentred()
{
    QWidget parent;
    parent.setGeometry(100, 120, 800, 600);
    parent.show();
    MsgInfoUi box(QStringLiteral("Log export"), QStringLiteral("Please wait."), &parent);
    box.keepOpen = true;
    QRect before;
    QRect after;
    bool grew = false;
    const auto run = runModal(
        [&] { return box.exec(); },
        [&] {
            before = box.geometry();
            box.setText(QStringLiteral("Done.\n\nSaved as "
                                       "20261218_083315_vexa_log_KVUR0336592896.tar.gz in the "
                                       "folder ~/.local/share/KALVEN_Vistrel/log."));
            // Judged below, once the box is closed.
            grew = QTest::qWaitFor([&] { return box.width() > before.width(); }, 5000);
            after = box.geometry();
            clickButton(&box, "pbYes");
        },
        [&] { box.close(); });
    QVERIFY(!run.guardFired);
    QVERIFY2(grew && after.width() > before.width(), qPrintable(QString::number(after.width())));
    // Centred on the parent's middle column, x = 499, before and after it grew.
    QVERIFY2(qAbs(before.center().x() - 499) <= 1, qPrintable(QString::number(before.x())));
    QVERIFY2(qAbs(after.center().x() - 499) <= 1,
             qPrintable(QStringLiteral("%1 wide at %2").arg(after.width()).arg(after.x())));
}

void TestMsgInfoUi::onlyWebLinksAreOpened()
{
    UrlRecorder recorder;
    for (const char* scheme : {"http", "https", "file", "ftp"})
        QDesktopServices::setUrlHandler(QLatin1String(scheme), &recorder, "open");
    MsgInfoUi box(nullptr);
    box.setLinkText(QStringLiteral("Notes: <a href=\"https://example.com/notes\">notes</a>"));
    QLabel* content = label(box, "lbContent");
    QVERIFY(content->isEnabled());
    QVERIFY(content->textInteractionFlags().testFlag(Qt::LinksAccessibleByMouse));

    QTest::ignoreMessage(QtWarningMsg,
                         "Link not opened, not a web page: \"file:///usr/bin/xterm\"");
    QTest::ignoreMessage(QtWarningMsg, "Link not opened, not a web page: \"ftp://example.com/a\"");
    for (const char* link : {"https://example.com/notes", "file:///usr/bin/xterm",
                             "ftp://example.com/a", "http://example.com/manual"})
        emit content->linkActivated(QLatin1String(link));
    QCOMPARE(recorder.opened, QList<QUrl>({QUrl(QStringLiteral("https://example.com/notes")),
                                           QUrl(QStringLiteral("http://example.com/manual"))}));
    for (const char* scheme : {"http", "https", "file", "ftp"})
        QDesktopServices::unsetUrlHandler(QLatin1String(scheme));
}

void TestMsgInfoUi::languageChangeRestoresTheFormTexts()
{
    MsgInfoUi box(QStringLiteral("Kept title"), QStringLiteral("Kept text"), nullptr);
    box.setButtonText(QMessageBox::Yes, QStringLiteral("Go"));
    box.setWindowTitle(QStringLiteral("Other"));
    QEvent change(QEvent::LanguageChange);
    QCoreApplication::sendEvent(&box, &change);
    QCOMPARE(button(box, "pbYes")->text(), QStringLiteral("Yes"));
    QCOMPARE(box.windowTitle(), QStringLiteral("Message"));
    QCOMPARE(label(box, "lbTitle")->text(), QStringLiteral("Kept title"));
    QCOMPARE(label(box, "lbContent")->text(), QStringLiteral("Kept text"));
}

QTEST_MAIN(TestMsgInfoUi)
#include "tst_msginfoui.moc"
