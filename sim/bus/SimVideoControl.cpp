#include "sim/bus/SimVideoControl.h"

#include "sim/camera/SimCamera.h"
#include "sim/control/SimTrace.h"

#include <QThread>

namespace vexa::pc::sim {

SimVideoControl::SimVideoControl(std::shared_ptr<SimCamera> camera, std::shared_ptr<SimTrace> trace)
    : m_camera(std::move(camera))
    , m_trace(std::move(trace))
    , m_boot(m_camera->bootCount())
{
}

uint8_t SimVideoControl::interfaceNumber() const
{
    return m_camera->interfaceNumber();
}

QByteArray SimVideoControl::classDescriptors() const
{
    return m_camera->classDescriptors();
}

int SimVideoControl::request(platform::UvcRequest request, uint8_t unitId, uint8_t selector,
                             uint8_t* data, int length)
{
    const Transfer done = transfer(request, unitId, selector, data, length);
    if (done.delayMs > 0 && !done.lost)
        QThread::msleep(static_cast<unsigned long>(done.delayMs));
    return done.result;
}

SimVideoControl::Transfer SimVideoControl::transfer(platform::UvcRequest request, uint8_t unitId,
                                                    uint8_t selector, uint8_t* data, int length)
{
    SimCamera::TransferTiming timing;
    Transfer done;
    done.result = m_camera->requestInBoot(m_boot, request, unitId, selector, data, length, &timing);
    done.delayMs = timing.delayMs;
    done.lost = timing.lost;
    m_trace->recordRequest(m_camera->locationId(), unitId, selector, request, length, data,
                           done.result);
    return done;
}

}  // namespace vexa::pc::sim
