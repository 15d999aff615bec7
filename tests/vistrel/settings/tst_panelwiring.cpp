// The settings panel as the main window wires it: the zoom of the panel's dialogs is handed
// over to them and back to the window around their runs, on cameras of every model; the
// "more" popup's upgrade manual opens the page the settings name.
#include "tests/cloud/CloudTestEnvironment.h"
#include "tests/vistrel/settings/PanelTestRig.h"

#include "cloud/CloudJobs.h"
#include "comm/GlobalParams.h"
#include "vistrel/dialogs/GimbalCtrlPanel.h"
#include "vistrel/dialogs/ZoomCtrlPanel.h"
#include "vistrel/settings/ForMoreUi.h"
#include "vistrel/settings/SystemSettingUi.h"

#include <QDesktopServices>
#include <QPushButton>
#include <QSlider>
#include <QTimer>
#include <QtTest>

using namespace vexa::pc;
using sim::SimField;

// Takes the web pages the application opens instead of the browser.
class UrlCatcher : public QObject
{
    Q_OBJECT

public:
    QList<QUrl> opened;

public slots:
    void open(const QUrl& url) { opened.append(url); }
};

class TestPanelWiring : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        test::setUpCloudTestEnvironment();
        m_rig = std::make_unique<test::PanelTestRig>(test::PanelTestRig::KeepWindowPanel);
        QVERIFY(m_rig->mainWindow().settingsPanel->panel());
    }

    void cleanupTestCase()
    {
        m_rig.reset();
        vexa::pc::CloudJobs::waitForDone(-1);
    }

    void cleanup() { m_rig->detachAll(); }

    void dialogsTakeTheZoomAndGiveItBack_data()
    {
        QTest::addColumn<QString>("model");
        QTest::addColumn<QString>("row");
        QTest::addColumn<int>("windowZoom");  // raw zoom of the window's slider at 30
        for (const QString& model : test::PanelTestRig::models()) {
            // Slider 30 is the ratio 1.3: raw 130 of 100-200, 190 of 100-400.
            const int raw = model.endsWith("4k") ? 190 : 130;
            QTest::addRow("%s gesture zoom factor", qPrintable(model))
                << model << "pbGestureCtrlZoomFactor" << raw;
            QTest::addRow("%s initial position", qPrintable(model))
                << model << "pbInitPosition" << raw;
        }
    }

    void dialogsTakeTheZoomAndGiveItBack()
    {
        QFETCH(QString, model);
        QFETCH(QString, row);
        QFETCH(int, windowZoom);
        MainUserUi& window = m_rig->mainWindow();
        SystemSettingUi* panel = window.settingsPanel->panel();
        const auto camera = m_rig->attach(model);
        QVERIFY(camera);
        QTRY_COMPARE(window.camera.sn, camera->serial());
        QTRY_VERIFY(window.camera.awake);
        // The window's slider may still stand where the last camera left it: the release
        // sends its position whatever it was.
        auto* windowSlider = window.findChild<QSlider*>("slZoom");
        windowSlider->setValue(30);
        emit windowSlider->sliderReleased();
        QTRY_COMPARE(camera->field(SimField::Zoom), windowZoom);

        QWidget* dialog = row == "pbInitPosition"
                              ? static_cast<QWidget*>(panel->dialogs().initPosition())
                              : static_cast<QWidget*>(panel->dialogs().gestureZoom());
        bool handedOver = false;
        int previewZoom = -1;
        QTimer::singleShot(0, dialog, [&] {
            handedOver = window.zoomFactorActive;
            // Dragged to the end: the release sends the final position.
            auto* slider = dialog->findChild<QSlider*>("slZoom");
            slider->setValue(100);
            emit slider->sliderReleased();
            previewZoom = camera->field(SimField::Zoom);
            for (QPushButton* button : dialog->findChildren<QPushButton*>()) {
                if (button->objectName().endsWith("Cancel"))
                    button->click();
            }
        });
        panel->findChild<QPushButton*>(row)->click();
        QVERIFY(handedOver);
        QCOMPARE(previewZoom, model.endsWith("4k") ? 400 : 200);
        QVERIFY(!window.zoomFactorActive);
        QCOMPARE(camera->field(SimField::Zoom), windowZoom);
    }

    void upgradeManualOpensThePageOfTheSettings_data()
    {
        QTest::addColumn<int>("language");
        QTest::addColumn<QString>("page");
        QTest::newRow("simplified chinese") << 1 << "http://manual.test/zh";
        QTest::newRow("english") << 0 << "http://manual.test/en";
        QTest::newRow("spanish") << 5 << "http://manual.test/en";
    }

    void upgradeManualOpensThePageOfTheSettings()
    {
        QFETCH(int, language);
        QFETCH(QString, page);
        GlobalParams& params = GlobalParams::get();
        const int languageBefore = params.language_type;
        params.language_type = language;
        params.upgrade_manual_url_zh = QStringLiteral("http://manual.test/zh");
        params.upgrade_manual_url_en = QStringLiteral("http://manual.test/en");
        UrlCatcher catcher;
        QDesktopServices::setUrlHandler(QStringLiteral("http"), &catcher, "open");
        m_rig->mainWindow()
            .settingsPanel->panel()
            ->forMoreUi->findChild<QPushButton*>("pbUpgradeManual")
            ->click();
        QDesktopServices::unsetUrlHandler(QStringLiteral("http"));
        params.language_type = languageBefore;
        QCOMPARE(catcher.opened, QList<QUrl>{QUrl(page)});
    }

private:
    std::unique_ptr<test::PanelTestRig> m_rig;
};

QTEST_MAIN(TestPanelWiring)
#include "tst_panelwiring.moc"
