#include "uvc/device/CameraArrival.h"

#include "uvc/device/DeviceTimings.h"
#include "uvc/device/UvcDevice.h"
#include "uvc/device/UvcDevices.h"

#include <QDebug>
#include <QThread>
#include <QTimer>

namespace vexa::pc {

namespace {

constexpr int kInitAttempts = 3;

}  // namespace

CameraArrival::CameraArrival(UvcDevices& list, const platform::UsbDeviceRef& device)
    : m_list(list)
    , m_ref(device)
{
}

CameraArrival::~CameraArrival()
{
    dropInitThread();
}

// On a retry the previous thread has already said it finished and only its last steps remain;
// when the arrival goes, an identity read may still be under way (its exchanges have time limits).
// Either way the thread is joined before it is deleted.
void CameraArrival::dropInitThread()
{
    if (!m_initThread)
        return;
    m_initThread->wait();
    delete m_initThread;
    m_initThread = nullptr;
}

void CameraArrival::start()
{
    after(DeviceTimings::current().arrivalSettleMs, &CameraArrival::openAndList);
}

// A timer owned by the thread's event dispatcher rather than by this object: it dies with the
// thread when the list's thread ends first, and never fires for an arrival that is gone.
void CameraArrival::after(int ms, void (CameraArrival::*step)())
{
    QTimer::singleShot(ms, Qt::PreciseTimer, this, step);
}

bool CameraArrival::stillWanted() const
{
    return m_stage != Stage::Over && !m_list.isStopping()
           && (!m_device || m_list.isListed(m_device));
}

void CameraArrival::openAndList()
{
    if (!stillWanted())
        return end();
    m_device = m_list.listArrival(m_ref);
    if (!m_device)
        return end();
    m_stage = Stage::AwaitingInit;
    after(DeviceTimings::current().initDelayMs, &CameraArrival::initialise);
}

// The identity takes several exchanges with the camera; they run beside the other arrivals.
void CameraArrival::initialise()
{
    // A departure handled meanwhile removed the camera; this arrival then ends.
    if (!stillWanted())
        return end();
    m_stage = Stage::Initialising;
    ++m_attempt;
    const QSharedPointer<UvcDevice> device = m_device;
    dropInitThread();
    m_initThread = QThread::create([this, device] { m_initOk = device->initDev(); });
    m_initThread->setObjectName(QStringLiteral("CameraInit"));
    connect(m_initThread, &QThread::finished, this, &CameraArrival::onInitialised);
    m_initThread->start();
}

void CameraArrival::onInitialised()
{
    if (m_initOk) {
        m_list.announceArrival(m_device);
        return end();
    }
    if (m_attempt == kInitAttempts) {
        qWarning() << "Device init failed";
        qWarning().noquote()
            << QStringLiteral("The camera %1 at USB location %2 could not be set up. Unplug it "
                              "and plug it in again to try once more.")
                   .arg(m_ref.name)
                   .arg(m_ref.locationId, 8, 16, QLatin1Char('0'));
        m_list.dropUnready(m_device);
        return end();
    }
    qWarning() << "Device init failed, try again";
    m_stage = Stage::AwaitingRetry;
    after(DeviceTimings::current().initRetryMs, &CameraArrival::initialise);
}

void CameraArrival::end()
{
    if (m_stage == Stage::Over)
        return;
    m_stage = Stage::Over;
    m_list.arrivalOver(this);
}

}  // namespace vexa::pc
