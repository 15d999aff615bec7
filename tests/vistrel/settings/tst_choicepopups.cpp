// The choice popups of the settings panel: ticks, choices, enabled entries, translations and
// the hover-leave rule they share with the "more" panel.
#include "tests/vistrel/MarkingTranslator.h"
#include "vistrel/imagesettings/AntiFlicker.h"
#include "vistrel/settings/Language.h"
#include "vistrel/settings/ScreenMode.h"
#include "vistrel/settings/TrackingMode.h"

#include <QHoverEvent>
#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>

#include <functional>
#include <memory>

using vexa::pc::test::MarkingTranslator;
using vexa::pc::test::ScopedTranslator;

namespace {

using PopupFactory = std::function<QWidget*()>;

QPushButton* button(QWidget* popup, const char* name)
{
    auto* found = popup->findChild<QPushButton*>(QString::fromLatin1(name));
    if (!found)
        qWarning("no button %s", name);
    return found;
}

// Names of the buttons that carry an icon, top to bottom.
QStringList ticked(QWidget* popup)
{
    QList<QPushButton*> buttons = popup->findChildren<QPushButton*>();
    std::sort(buttons.begin(), buttons.end(), [](QPushButton* a, QPushButton* b) {
        return a->mapTo(a->window(), QPoint()).y() < b->mapTo(b->window(), QPoint()).y();
    });
    QStringList names;
    for (QPushButton* b : buttons) {
        if (!b->icon().isNull())
            names << b->objectName();
    }
    return names;
}

QStringList entryTexts(QWidget* popup, const QStringList& names)
{
    QStringList texts;
    for (const QString& name : names)
        texts << button(popup, name.toLatin1().constData())->text();
    return texts;
}

void sendHoverLeave(QWidget* popup, QPoint oldPos)
{
    QHoverEvent leave(QEvent::HoverLeave, QPointF(-1, -1), QPointF(oldPos));
    QCoreApplication::sendEvent(popup, &leave);
}

}  // namespace

Q_DECLARE_METATYPE(PopupFactory)

class TestChoicePopups : public QObject
{
    Q_OBJECT

private slots:
    void newPopupTicksValueZero_data();
    void newPopupTicksValueZero();
    void setterOutsideRangeChangesNothing();
    void clickEmitsEntryValueAndCloses_data();
    void clickEmitsEntryValueAndCloses();
    void receiverMayMoveTheTick();
    void languageInUseCarriesTheTick_data();
    void languageInUseCarriesTheTick();
    void disabledTrackingEntry();
    void formsAndLooks();
    void languageChangeTranslatesAllButLanguages();
    void hoverLeaveRule_data();
    void hoverLeaveRule();
    void roundedMask();
};

void TestChoicePopups::newPopupTicksValueZero_data()
{
    QTest::addColumn<PopupFactory>("make");
    QTest::addColumn<QString>("tick");
    QTest::newRow("tracking: standard, the second entry")
        << PopupFactory([] { return new TrackingMode; }) << "pbStandardMode";
    QTest::newRow("screen: landscape")
        << PopupFactory([] { return new ScreenMode; }) << "pbLandscape";
    QTest::newRow("anti-flicker: off") << PopupFactory([] { return new AntiFlicker; }) << "pbOff";
    QTest::newRow("language: English")
        << PopupFactory([] { return new Language; }) << "pbLanguageUS";
}

void TestChoicePopups::newPopupTicksValueZero()
{
    QFETCH(PopupFactory, make);
    QFETCH(QString, tick);
    std::unique_ptr<QWidget> popup(make());
    QCOMPARE(ticked(popup.get()), tick.isEmpty() ? QStringList() : QStringList{tick});
    QVERIFY(!popup->isVisible());
    QVERIFY(popup->windowFlags() & Qt::FramelessWindowHint);
    QVERIFY(popup->testAttribute(Qt::WA_Hover));
}

void TestChoicePopups::setterOutsideRangeChangesNothing()
{
    TrackingMode tracking;
    tracking.setUiTrackingMode(2);
    tracking.setUiTrackingMode(3);
    tracking.setUiTrackingMode(-1);
    QCOMPARE(ticked(&tracking), QStringList{"pbMotionMode"});
    tracking.setUiTrackingMode(1);
    QCOMPARE(ticked(&tracking), QStringList{"pbHeadroomMode"});

    ScreenMode screen;
    screen.setScreenModeType(1);
    screen.setScreenModeType(2);
    QCOMPARE(ticked(&screen), QStringList{"pbPortrait"});
    QCOMPARE(screen.getScreenModeType(), 0);  // setters hold nothing

    AntiFlicker flicker;
    flicker.setUiAntiFlicker(2);
    flicker.setUiAntiFlicker(3);
    QCOMPARE(ticked(&flicker), QStringList{"pbSixtyHz"});
}

void TestChoicePopups::clickEmitsEntryValueAndCloses_data()
{
    QTest::addColumn<PopupFactory>("make");
    QTest::addColumn<QString>("signal");
    QTest::addColumn<QString>("entry");
    QTest::addColumn<int>("value");
    QTest::addColumn<bool>("ticks");

    const PopupFactory tracking = [] { return new TrackingMode; };
    const PopupFactory screen = [] { return new ScreenMode; };
    const PopupFactory flicker = [] { return new AntiFlicker; };
    const PopupFactory language = [] { return new Language; };
    const QString trackingSignal = SIGNAL(trackingModeChanged(int));
    const QString screenSignal = SIGNAL(screenModeChanged(int));
    const QString flickerSignal = SIGNAL(antiFlickerChanged(int));
    const QString languageSignal = SIGNAL(languageChanged(int));

    // Screen order and values differ in the tracking popup: headroom, standard, motion.
    QTest::newRow("headroom") << tracking << trackingSignal << "pbHeadroomMode" << 1 << true;
    QTest::newRow("standard") << tracking << trackingSignal << "pbStandardMode" << 0 << true;
    QTest::newRow("motion") << tracking << trackingSignal << "pbMotionMode" << 2 << true;
    QTest::newRow("landscape") << screen << screenSignal << "pbLandscape" << 0 << true;
    QTest::newRow("portrait") << screen << screenSignal << "pbPortrait" << 1 << true;
    QTest::newRow("off") << flicker << flickerSignal << "pbOff" << 0 << true;
    QTest::newRow("50 Hz") << flicker << flickerSignal << "pbFiftyHz" << 1 << true;
    QTest::newRow("60 Hz") << flicker << flickerSignal << "pbSixtyHz" << 2 << true;
    QTest::newRow("English") << language << languageSignal << "pbLanguageUS" << 0 << true;
    QTest::newRow("Simplified Chinese")
        << language << languageSignal << "pbLanguageCN" << 1 << true;
    QTest::newRow("Traditional Chinese")
        << language << languageSignal << "pbLanguageHK" << 2 << true;
    QTest::newRow("Japanese") << language << languageSignal << "pbLanguageJP" << 3 << true;
    QTest::newRow("German") << language << languageSignal << "pbLanguageGE" << 4 << true;
    QTest::newRow("Spanish") << language << languageSignal << "pbLanguageES" << 5 << true;
}

void TestChoicePopups::clickEmitsEntryValueAndCloses()
{
    QFETCH(PopupFactory, make);
    QFETCH(QString, signal);
    QFETCH(QString, entry);
    QFETCH(int, value);
    QFETCH(bool, ticks);

    std::unique_ptr<QWidget> popup(make());
    popup->show();
    QVERIFY(QTest::qWaitForWindowExposed(popup.get()));
    QSignalSpy chosen(popup.get(), signal.toLatin1().constData());
    QTest::mouseClick(button(popup.get(), entry.toLatin1().constData()), Qt::LeftButton);

    QCOMPARE(chosen.count(), 1);
    QCOMPARE(chosen.at(0).at(0).toInt(), value);
    QVERIFY(!popup->isVisible());
    QCOMPARE(ticked(popup.get()), ticks ? QStringList{entry} : QStringList());
    if (auto* screen = qobject_cast<ScreenMode*>(popup.get()))
        QCOMPARE(screen->getScreenModeType(), value);
}

// The settings panel refuses a screen mode from inside the signal and moves the tick back: the
// popup closes with the tick where the receiver put it and the clicked value held.
void TestChoicePopups::receiverMayMoveTheTick()
{
    ScreenMode screen;
    screen.show();
    QVERIFY(QTest::qWaitForWindowExposed(&screen));
    bool shownDuringSignal = false;
    connect(&screen, &ScreenMode::screenModeChanged, this, [&](int) {
        shownDuringSignal = screen.isVisible();
        screen.setScreenModeType(0);
    });
    QTest::mouseClick(button(&screen, "pbPortrait"), Qt::LeftButton);
    QVERIFY(shownDuringSignal);
    QVERIFY(!screen.isVisible());
    QCOMPARE(ticked(&screen), QStringList{"pbLandscape"});
    QCOMPARE(screen.getScreenModeType(), 1);

    TrackingMode tracking;
    connect(&tracking, &TrackingMode::trackingModeChanged, this,
            [&](int) { tracking.setUiTrackingMode(TrackingMode::TrackingStandard); });
    button(&tracking, "pbMotionMode")->click();
    QCOMPARE(ticked(&tracking), QStringList{"pbStandardMode"});
}

void TestChoicePopups::languageInUseCarriesTheTick_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("tick");
    QTest::newRow("Japanese") << 3 << "pbLanguageJP";
    QTest::newRow("German") << 4 << "pbLanguageGE";
    QTest::newRow("unknown: English is spoken") << 9 << "pbLanguageUS";
    QTest::newRow("not chosen yet: English") << -1 << "pbLanguageUS";
}

void TestChoicePopups::languageInUseCarriesTheTick()
{
    QFETCH(int, type);
    QFETCH(QString, tick);
    Language language;
    QSignalSpy chosen(&language, &Language::languageChanged);
    language.setLanguage(type);
    QCOMPARE(ticked(&language), QStringList{tick});
    QCOMPARE(chosen.count(), 0);
}

void TestChoicePopups::disabledTrackingEntry()
{
    TrackingMode tracking;
    tracking.setUiTrackingMode(TrackingMode::TrackingHeadroom);
    QPushButton* headroom = button(&tracking, "pbHeadroomMode");
    const QString enabledStyle = headroom->styleSheet();

    tracking.disableTrackingType(TrackingMode::TrackingHeadroom);
    QVERIFY(!headroom->isEnabled());
    QCOMPARE(ticked(&tracking), QStringList());
    QVERIFY(headroom->styleSheet().contains("rgb(102, 102, 102)"));
    QVERIFY(!headroom->styleSheet().contains(":hover"));
    QSignalSpy chosen(&tracking, &TrackingMode::trackingModeChanged);
    tracking.show();
    QVERIFY(QTest::qWaitForWindowExposed(&tracking));
    QTest::mouseClick(headroom, Qt::LeftButton);
    QCOMPARE(chosen.count(), 0);
    QVERIFY(tracking.isVisible());

    // Showing and hiding keep the state; the setter ticks a disabled entry too.
    tracking.hide();
    tracking.show();
    QVERIFY(!headroom->isEnabled());
    tracking.setUiTrackingMode(TrackingMode::TrackingHeadroom);
    QCOMPARE(ticked(&tracking), QStringList{"pbHeadroomMode"});
    tracking.setUiTrackingMode(TrackingMode::TrackingMotion);

    tracking.enableTrackingType(TrackingMode::TrackingHeadroom);
    QVERIFY(headroom->isEnabled());
    QCOMPARE(headroom->styleSheet(), enabledStyle);
    QCOMPARE(ticked(&tracking), QStringList{"pbMotionMode"});

    // Types outside 0..2 are ignored.
    tracking.disableTrackingType(static_cast<TrackingMode::TrackingModeType>(3));
    tracking.enableTrackingType(static_cast<TrackingMode::TrackingModeType>(-1));
    for (QPushButton* b : tracking.findChildren<QPushButton*>())
        QVERIFY(b->isEnabled());
}

void TestChoicePopups::formsAndLooks()
{
    TrackingMode tracking;
    ScreenMode screen;
    Language language;
    AntiFlicker flicker;
    QCOMPARE(tracking.size(), QSize(240, 149));
    QCOMPARE(screen.size(), QSize(240, 99));
    QCOMPARE(language.size(), QSize(240, 299));
    QCOMPARE(flicker.size(), QSize(240, 149));
    QCOMPARE(tracking.windowTitle(), QString("Tracking Mode"));
    QCOMPARE(screen.windowTitle(), QString("Screen Mode"));
    QCOMPARE(language.windowTitle(), QString("Language"));
    QCOMPARE(flicker.windowTitle(), QString("Anti-Flicker"));
    QVERIFY(!screen.windowIcon().isNull());

    // Entries 50 px apart, 240 x 49, no focus.
    const QList<QWidget*> popups{&tracking, &screen, &language, &flicker};
    for (QWidget* popup : popups) {
        QList<QPushButton*> buttons = popup->findChildren<QPushButton*>();
        QVERIFY(!buttons.isEmpty());
        for (QPushButton* b : buttons) {
            QCOMPARE(b->size(), QSize(240, 49));
            QCOMPARE(b->parentWidget()->size(), QSize(240, 49));
            QCOMPARE(b->parentWidget()->y() % 50, 0);
            QCOMPARE(b->focusPolicy(), Qt::NoFocus);
            QVERIFY(b->isFlat());
        }
    }
    QCOMPARE(entryTexts(&tracking, {"pbHeadroomMode", "pbStandardMode", "pbMotionMode"}),
             (QStringList{"Headroom Mode", "Standard Mode", "Motion Mode"}));
    QCOMPARE(button(&flicker, "pbSixtyHz")->iconSize(), QSize(16, 16));
    QCOMPARE(button(&tracking, "pbMotionMode")->parentWidget()->layoutDirection(), Qt::RightToLeft);
    QCOMPARE(button(&language, "pbLanguageES")->parentWidget()->layoutDirection(), Qt::RightToLeft);
    QCOMPARE(flicker.layoutDirection(), Qt::RightToLeft);
    QCOMPARE(QString::fromLatin1(TrackingMode::kTrackingMode[1]), QString("Headroom Mode"));
    QCOMPARE(QString::fromLatin1(ScreenMode::kScreenModeType[1]), QString("Portrait"));
    QCOMPARE(QString::fromLatin1(AntiFlicker::kAntiFlickerType[2]), QString("60Hz"));
}

void TestChoicePopups::languageChangeTranslatesAllButLanguages()
{
    TrackingMode tracking;
    ScreenMode screen;
    Language language;
    AntiFlicker flicker;
    const QStringList languageButtons{"pbLanguageUS", "pbLanguageCN", "pbLanguageHK",
                                      "pbLanguageJP", "pbLanguageGE", "pbLanguageES"};
    const QStringList languageNames{"English", "简体中文", "繁體中文",
                                    "日本語",  "Deutsch",  "Español"};

    MarkingTranslator translator({"TrackingMode", "ScreenMode", "Language", "AntiFlicker"});
    {
        ScopedTranslator installed(&translator);
        QCOMPARE(entryTexts(&tracking, {"pbHeadroomMode", "pbStandardMode", "pbMotionMode"}),
                 (QStringList{"T:Headroom Mode", "T:Standard Mode", "T:Motion Mode"}));
        QCOMPARE(tracking.windowTitle(), QString("T:Tracking Mode"));
        QCOMPARE(entryTexts(&screen, {"pbLandscape", "pbPortrait"}),
                 (QStringList{"T:Landscape", "T:Portrait"}));
        QCOMPARE(entryTexts(&flicker, {"pbOff", "pbFiftyHz", "pbSixtyHz"}),
                 (QStringList{"T:Off", "50Hz", "60Hz"}));
        QCOMPARE(entryTexts(&language, languageButtons), languageNames);
        QCOMPARE(language.windowTitle(), QString("Language"));
        // A language change keeps the tick.
        QCOMPARE(ticked(&tracking), QStringList{"pbStandardMode"});
    }
    QCOMPARE(tracking.windowTitle(), QString("Tracking Mode"));
}

void TestChoicePopups::hoverLeaveRule_data()
{
    QTest::addColumn<bool>("upwards");
    QTest::addColumn<QPoint>("oldPos");
    QTest::addColumn<bool>("staysOpen");
    // Opened downwards: the top entry stands level with the owner row.
    QTest::newRow("down, band top") << false << QPoint(0, 11) << true;
    QTest::newRow("down, band bottom") << false << QPoint(0, 38) << true;
    QTest::newRow("down, band right") << false << QPoint(59, 20) << true;
    QTest::newRow("down, left of the popup") << false << QPoint(-3, 20) << true;
    QTest::newRow("down, above the band") << false << QPoint(0, 10) << false;
    QTest::newRow("down, below the band") << false << QPoint(0, 39) << false;
    QTest::newRow("down, right of the band") << false << QPoint(60, 20) << false;
    QTest::newRow("down, bottom edge") << false << QPoint(120, 148) << false;
    QTest::newRow("down, right edge") << false << QPoint(239, 20) << false;
    // Opened upwards: the bottom entry stands level with the owner row.
    QTest::newRow("up, band top") << true << QPoint(0, 111) << true;
    QTest::newRow("up, band bottom") << true << QPoint(0, 138) << true;
    QTest::newRow("up, top entry") << true << QPoint(0, 20) << false;
    QTest::newRow("up, above the band") << true << QPoint(0, 110) << false;
    QTest::newRow("up, below the band") << true << QPoint(0, 139) << false;
}

void TestChoicePopups::hoverLeaveRule()
{
    QFETCH(bool, upwards);
    QFETCH(QPoint, oldPos);
    QFETCH(bool, staysOpen);

    // The owner row and the placement the settings panel gives a popup: its left edge 4 px
    // left of the row's right edge, its top level with the row's or its bottom with the row's.
    QWidget row;
    row.setGeometry(100, 400, 300, 49);
    row.show();
    QVERIFY(QTest::qWaitForWindowExposed(&row));
    TrackingMode popup;
    popup.setParent(&row, Qt::Window | Qt::FramelessWindowHint);
    const int top = upwards ? row.geometry().bottom() + 1 - popup.height() : row.geometry().y();
    popup.move(row.geometry().right() + 1 - 4, top);
    popup.show();
    QVERIFY(QTest::qWaitForWindowExposed(&popup));
    QCOMPARE(popup.mapToGlobal(QPoint()).y(), top);

    sendHoverLeave(&popup, oldPos);
    QCOMPARE(popup.isVisible(), staysOpen);
}

void TestChoicePopups::roundedMask()
{
    Language popup;
    popup.show();
    QVERIFY(QTest::qWaitForWindowExposed(&popup));
    QTRY_VERIFY(!popup.mask().isEmpty());
    const QRegion mask = popup.mask();
    QVERIFY(mask.contains(QPoint(120, 150)));
    QVERIFY(mask.contains(QPoint(0, 150)));
    QVERIFY(mask.contains(QPoint(120, 0)));
    QVERIFY(!mask.contains(QPoint(0, 0)));
    QVERIFY(!mask.contains(QPoint(239, 298)));
    QVERIFY(!mask.contains(QPoint(1, 1)));
}

QTEST_MAIN(TestChoicePopups)
#include "tst_choicepopups.moc"
