#include "platform/KeyGrabber.h"

#include "platform/x11/X11KeyGrabber.h"

#include <QGuiApplication>
#include <QMutex>
#include <QMutexLocker>
#include <QtDebug>

namespace vexa::pc::platform {

namespace {

// Error text of an unsupported grabber; not a platform code, so it cannot be mistaken for one.
constexpr const char* kUnsupportedError = "unsupported";

// Sessions without X11 (offscreen, Wayland): no keyboard map to translate with, nothing to grab.
class UnsupportedKeyGrabber final : public KeyGrabber
{
public:
    bool isSupported() const override { return false; }
    std::optional<quint32> nativeKeycode(Qt::Key) override { return std::nullopt; }
    quint32 nativeModifiers(Qt::KeyboardModifiers) override { return 0; }
    bool grab(quint32, quint32, QString& error) override { return fail(error); }
    bool ungrab(quint32, quint32, QString& error) override { return fail(error); }
    void setEventHandler(EventHandler) override {}

private:
    static bool fail(QString& error)
    {
        error = QString::fromLatin1(kUnsupportedError);
        return false;
    }
};

QMutex& installedMutex()
{
    static QMutex mutex;
    return mutex;
}

std::shared_ptr<KeyGrabber>& installed()
{
    static std::shared_ptr<KeyGrabber> grabber;
    return grabber;
}

}  // namespace

std::shared_ptr<KeyGrabber> createKeyGrabber()
{
    {
        QMutexLocker locker(&installedMutex());
        if (installed())
            return installed();
    }
    // Under Wayland an X display may exist (XWayland), but grabs there see only X clients'
    // keys, so the Qt platform decides rather than the mere presence of DISPLAY.
    const QString qpa = QGuiApplication::platformName();
    if (qpa == QLatin1String("xcb")) {
        if (auto x11 = X11KeyGrabber::open())
            return x11;
    }
    qInfo() << "Global hot keys are not available on the Qt platform" << qpa;
    return std::make_shared<UnsupportedKeyGrabber>();
}

void installKeyGrabber(std::shared_ptr<KeyGrabber> grabber)
{
    QMutexLocker locker(&installedMutex());
    installed() = std::move(grabber);
}

}  // namespace vexa::pc::platform
