#include "platform/fake/FakeKeyGrabber.h"

namespace vexa::pc::platform {

namespace {

bool isRefused(const QHash<FakeKeyGrabber::Combination, QString>& refusals,
               const FakeKeyGrabber::Combination& combination, QString& error)
{
    const auto refusal = refusals.constFind(combination);
    if (refusal == refusals.constEnd())
        return false;
    error = refusal.value();
    return true;
}

}  // namespace

std::optional<quint32> FakeKeyGrabber::nativeKeycode(Qt::Key key)
{
    ++m_translationCount;
    if (m_refusedKeys.contains(key))
        return std::nullopt;
    return quint32(key);
}

quint32 FakeKeyGrabber::nativeModifiers(Qt::KeyboardModifiers modifiers)
{
    return quint32(modifiers);
}

bool FakeKeyGrabber::grab(quint32 key, quint32 modifiers, QString& error)
{
    const Combination combination(key, modifiers);
    if (isRefused(m_refusedGrabs, combination, error))
        return false;
    m_grabs.insert(combination);
    ++m_grabCount;
    return true;
}

bool FakeKeyGrabber::ungrab(quint32 key, quint32 modifiers, QString& error)
{
    const Combination combination(key, modifiers);
    if (isRefused(m_refusedUngrabs, combination, error))
        return false;
    m_grabs.remove(combination);
    return true;
}

void FakeKeyGrabber::setEventHandler(EventHandler handler)
{
    m_handler = std::move(handler);
}

void FakeKeyGrabber::refuseKey(Qt::Key key)
{
    m_refusedKeys.insert(key);
}

void FakeKeyGrabber::refuseGrab(quint32 key, quint32 modifiers, const QString& error)
{
    m_refusedGrabs.insert({key, modifiers}, error);
}

void FakeKeyGrabber::refuseUngrab(quint32 key, quint32 modifiers, const QString& error)
{
    m_refusedUngrabs.insert({key, modifiers}, error);
}

void FakeKeyGrabber::press(quint32 key, quint32 modifiers)
{
    report(key, modifiers, true);
}

void FakeKeyGrabber::release(quint32 key, quint32 modifiers)
{
    report(key, modifiers, false);
}

void FakeKeyGrabber::reset()
{
    m_grabs.clear();
    m_refusedKeys.clear();
    m_refusedGrabs.clear();
    m_refusedUngrabs.clear();
    m_grabCount = 0;
    m_translationCount = 0;
}

void FakeKeyGrabber::report(quint32 key, quint32 modifiers, bool pressed)
{
    if (m_handler && m_grabs.contains({key, modifiers}))
        m_handler(key, modifiers, pressed);
}

}  // namespace vexa::pc::platform
