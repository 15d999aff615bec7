#include "vistrel/settings/FeatureGates.h"

#include <QtTest>

using vexa::pc::FeatureGates;
using vexa::pc::GatedFeature;

Q_DECLARE_METATYPE(vexa::pc::GatedFeature)

// The firmware versions below which the settings panel refuses a camera feature, for cameras
// that are not 4K and for 4K cameras, and the silent rule for firmware with one gesture switch.
class TestFeatureGates : public QObject
{
    Q_OBJECT

private slots:
    void isBelow_data()
    {
        QTest::addColumn<GatedFeature>("feature");
        QTest::addColumn<bool>("is4K");
        QTest::addColumn<QString>("fwVersion");
        QTest::addColumn<bool>("below");

        QTest::newRow("tracking just below")
            << GatedFeature::TrackingMode << false << "1.0.2.0" << true;
        QTest::newRow("tracking at minimum")
            << GatedFeature::TrackingMode << false << "1.0.2.1" << false;
        QTest::newRow("tracking on 4K, any")
            << GatedFeature::TrackingMode << true << "0.0.0.1" << false;
        QTest::newRow("zoom factor below")
            << GatedFeature::GestureZoomFactor << false << "1.0.3.0" << true;
        QTest::newRow("zoom factor at")
            << GatedFeature::GestureZoomFactor << false << "1.0.3.1" << false;
        QTest::newRow("zoom factor on 4K")
            << GatedFeature::GestureZoomFactor << true << "1.0.0.0" << false;
        QTest::newRow("init position below")
            << GatedFeature::InitPosition << false << "1.0.2.255" << true;
        QTest::newRow("init position on 4K")
            << GatedFeature::InitPosition << true << "1.0.0.0" << false;
        QTest::newRow("screen mode below")
            << GatedFeature::ScreenMode << false << "1.0.3.7" << true;
        QTest::newRow("screen mode at") << GatedFeature::ScreenMode << false << "1.0.3.8" << false;
        QTest::newRow("screen mode 4K below")
            << GatedFeature::ScreenMode << true << "1.2.3.0" << true;
        QTest::newRow("screen mode 4K at")
            << GatedFeature::ScreenMode << true << "1.2.3.1" << false;
        QTest::newRow("noise 4K with other minimum")
            << GatedFeature::NoiseReduction << true << "1.0.3.8" << true;
        QTest::newRow("noise at") << GatedFeature::NoiseReduction << false << "1.0.3.8" << false;
        QTest::newRow("auto sleep below") << GatedFeature::AutoSleep << false << "1.0.3.7" << true;
        QTest::newRow("auto sleep 4K at") << GatedFeature::AutoSleep << true << "1.2.3.1" << false;
        QTest::newRow("portrait below") << GatedFeature::PortraitMode << false << "1.0.5.0" << true;
        QTest::newRow("portrait 4K at") << GatedFeature::PortraitMode << true << "1.2.4.1" << false;
        QTest::newRow("camera settings below")
            << GatedFeature::CameraSettings << false << "1.0.5.0" << true;
        QTest::newRow("camera settings 4K below")
            << GatedFeature::CameraSettings << true << "1.2.4.0" << true;
        QTest::newRow("camera settings newer major")
            << GatedFeature::CameraSettings << false << "2.0.0.0" << false;
        QTest::newRow("empty version") << GatedFeature::NoiseReduction << false << "" << true;
    }

    void isBelow()
    {
        QFETCH(GatedFeature, feature);
        QFETCH(bool, is4K);
        QFETCH(QString, fwVersion);
        QFETCH(bool, below);
        QCOMPARE(FeatureGates::isBelow(feature, is4K, fwVersion), below);
    }

    void recommendedVersions_data()
    {
        QTest::addColumn<GatedFeature>("feature");
        QTest::addColumn<bool>("is4K");
        QTest::addColumn<QString>("recommended");

        QTest::newRow("tracking") << GatedFeature::TrackingMode << false << "1.0.5.1";
        QTest::newRow("tracking 4K: no gate") << GatedFeature::TrackingMode << true << QString();
        QTest::newRow("screen mode 4K") << GatedFeature::ScreenMode << true << "1.2.4.1";
        QTest::newRow("camera settings") << GatedFeature::CameraSettings << false << "1.0.5.1";
    }

    void recommendedVersions()
    {
        QFETCH(GatedFeature, feature);
        QFETCH(bool, is4K);
        QFETCH(QString, recommended);
        const vexa::pc::VersionGate gate = FeatureGates::gateOf(feature, is4K);
        QCOMPARE(gate.gates(), !recommended.isNull());
        QCOMPARE(QString::fromLatin1(gate.recommended), recommended);
    }

    void oldGestureFirmware_data()
    {
        QTest::addColumn<bool>("is4K");
        QTest::addColumn<QString>("fwVersion");
        QTest::addColumn<bool>("old");

        QTest::newRow("1.0.1.9") << false << "1.0.1.9" << true;
        QTest::newRow("1.0.2.0") << false << "1.0.2.0" << true;
        QTest::newRow("1.0.2.1") << false << "1.0.2.1" << false;
        QTest::newRow("4K is never old") << true << "1.0.1.9" << false;
    }

    void oldGestureFirmware()
    {
        QFETCH(bool, is4K);
        QFETCH(QString, fwVersion);
        QFETCH(bool, old);
        QCOMPARE(FeatureGates::isOldGestureFirmware(is4K, fwVersion), old);
    }
};

QTEST_GUILESS_MAIN(TestFeatureGates)
#include "tst_featuregates.moc"
