#include "sim/camera/SimCamera.h"

#include "sim/SimText.h"
#include "sim/bus/SimScheduler.h"
#include "sim/camera/SimModel.h"
#include "sim/camera/SimStatusRecord.h"
#include "sim/transfer/SimVideoFrames.h"
#include "sim/upgrade/SimShell.h"

#include <QDebug>
#include <QMutexLocker>
#include <QVarLengthArray>

#include <cstring>

namespace vexa::pc::sim {

using platform::UvcRequest;

namespace {

constexpr int kMaxTransfer = 4096;
constexpr uint8_t kInterfaceUnit = 0;
constexpr int kMaxStandardValue = 16;

QString defaultSerial(const SimModel& model, uint32_t locationId)
{
    return QLatin1String(model.serialPrefix)
           + QStringLiteral("%1").arg(locationId, 10, 10, QLatin1Char('0'));
}

uint16_t idOr(int configured, uint16_t fallback)
{
    return configured >= 0 && configured <= 0xFFFF ? static_cast<uint16_t>(configured) : fallback;
}

}  // namespace

SimCamera::SimCamera(const SimCameraConfig& config, const SimModel& model, uint32_t locationId)
    : m_model(model)
    , m_locationId(locationId)
    , m_vendorId(idOr(config.vendorId, SimModel::kVendorId))
    , m_productId(idOr(config.productId, model.productId))
    , m_state(model, config.serial.isEmpty() ? defaultSerial(model, locationId) : config.serial,
              config.firmwareVersion, config.controls)
    , m_descriptors(SimDescriptors::build(
          config.descriptorVariant, m_state.controls().bmControls(SimUnitKind::CameraTerminal),
          m_state.controls().bmControls(SimUnitKind::ProcessingUnit)))
    , m_extensionUnit(m_state, m_responder, m_faults, m_upgradeProgram)
{
}

int SimCamera::request(UvcRequest request, uint8_t unitId, uint8_t selector, uint8_t* data,
                       int length)
{
    return requestInBoot(bootCount(), request, unitId, selector, data, length);
}

int SimCamera::requestInBoot(uint64_t boot, UvcRequest request, uint8_t unitId, uint8_t selector,
                             uint8_t* data, int length, TransferTiming* timing)
{
    if (data == nullptr || length <= 0 || length > kMaxTransfer)
        return -1;
    QMutexLocker locker(&m_mutex);
    if (!isAttached() || boot != m_boot.load())
        return -1;
    TransferTiming when;
    const int result = requestLocked(request, unitId, selector, data, length, when);
    if (timing != nullptr)
        *timing = when;
    if (isAttached())
        carryOutActions();
    return result;
}

int SimCamera::requestLocked(UvcRequest request, uint8_t unitId, uint8_t selector, uint8_t* data,
                             int length, TransferTiming& timing)
{
    if (unitId == kInterfaceUnit)
        return interfaceRequest(request, selector, data, length);
    const auto fault = m_faults.takeTransferFault(unitKindOf(unitId), selector, request);
    if (!fault)
        return dispatch(request, unitId, selector, data, length);
    switch (fault->kind) {
    case SimTransferFault::Transfer:
        break;
    case SimTransferFault::Lose:
        m_requestError = SimRequestError::NotReady;
        timing.lost = true;
        return -1;
    case SimTransferFault::Unplug:
        timing.lost = true;
        unplugLocked();
        return -1;
    case SimTransferFault::Slow:
        timing.delayMs = fault->delayMs;
        return dispatch(request, unitId, selector, data, length);
    }
    if (fault->bytes < 0) {
        m_requestError = static_cast<SimRequestError>(fault->errorCode);
        return -1;
    }
    const int moved = std::min(fault->bytes, length);
    // A transfer cut short: a SET never reaches the firmware, a GET delivers what it got so far.
    if (request != UvcRequest::SetCur) {
        QVarLengthArray<uint8_t, 64> full(length);
        if (dispatch(request, unitId, selector, full.data(), length) < 0)
            return -1;
        std::memcpy(data, full.constData(), static_cast<size_t>(moved));
    }
    return moved;
}

int SimCamera::dispatch(UvcRequest request, uint8_t unitId, uint8_t selector, uint8_t* data,
                        int length)
{
    SimRequestError error = SimRequestError::None;
    int result = -1;
    switch (unitKindOf(unitId)) {
    case SimTransferTarget::CameraTerminal:
        result = m_state.standardRequest(SimUnitKind::CameraTerminal, request, selector, data,
                                         length, &error);
        break;
    case SimTransferTarget::ProcessingUnit:
        result = m_state.standardRequest(SimUnitKind::ProcessingUnit, request, selector, data,
                                         length, &error);
        break;
    case SimTransferTarget::ExtensionUnit:
        result = m_extensionUnit.request(request, selector, data, length);
        if (result < 0)
            error = extensionUnitError(request, selector, length);
        break;
    default:
        error = SimRequestError::InvalidUnit;
        break;
    }
    m_requestError = result < 0 ? error : SimRequestError::None;
    return result;
}

// The extension unit's firmware says only that it refused; what it refused is plain from the
// request: a selector it does not have, a length its controls do not take, or else a request
// it cannot carry out now (a transfer not open, the upgrade program busy).
SimRequestError SimCamera::extensionUnitError(UvcRequest request, uint8_t selector, int length)
{
    if (selector < 1 || selector > SimExtensionUnit::kSelectorCount)
        return SimRequestError::InvalidControl;
    const int expected = request == UvcRequest::GetInfo  ? 1
                         : request == UvcRequest::GetLen ? 2
                                                         : SimExtensionUnit::kValueSize;
    return length == expected ? SimRequestError::WrongState : SimRequestError::InvalidRequest;
}

// The interface's own controls (UVC 1.5, 4.2.1): only the request-error-code control, which
// can be read; reading it leaves it as it was.
int SimCamera::interfaceRequest(UvcRequest request, uint8_t selector, uint8_t* data, int length)
{
    constexpr uint8_t kRequestErrorCode = 0x02;
    if (selector != kRequestErrorCode) {
        m_requestError = SimRequestError::InvalidControl;
        return -1;
    }
    if ((request != UvcRequest::GetCur && request != UvcRequest::GetInfo) || length != 1) {
        m_requestError = SimRequestError::InvalidRequest;
        return -1;
    }
    data[0] = request == UvcRequest::GetInfo ? kInfoGet : static_cast<uint8_t>(m_requestError);
    return 1;
}

void SimCamera::unplugLocked()
{
    m_attached.store(false);
    qInfo() << "Simulated camera pulled out during a transfer:" << simLocationText(m_locationId);
    if (m_leave)
        m_leave(m_locationId, std::nullopt);
}

QByteArray SimCamera::peekControl(SimUnitKind unit, uint8_t selector)
{
    QMutexLocker locker(&m_mutex);
    QByteArray value(kMaxStandardValue, '\0');
    auto* bytes = reinterpret_cast<uint8_t*>(value.data());
    uint8_t length[2] = {0, 0};
    if (m_state.standardRequest(unit, UvcRequest::GetLen, selector, length, 2) != 2
        || length[0] > kMaxStandardValue)
        return {};
    const int moved = m_state.standardRequest(unit, UvcRequest::GetCur, selector, bytes, length[0]);
    return moved > 0 ? value.left(moved) : QByteArray();
}

std::set<SimCameraState::ControlId> SimCamera::autoUpdateControls() const
{
    QMutexLocker locker(&m_mutex);
    return m_state.autoUpdateControls();
}

bool SimCamera::setAutoUpdateControls(const QStringList& names)
{
    QMutexLocker locker(&m_mutex);
    return m_state.setAutoUpdateControls(names);
}

QStringList SimCamera::controlNames() const
{
    QMutexLocker locker(&m_mutex);
    return m_state.controls().names();
}

SimCamera::Streaming SimCamera::streaming() const
{
    QMutexLocker locker(&m_mutex);
    return m_streaming;
}

void SimCamera::setStreaming(Streaming streaming)
{
    QMutexLocker locker(&m_mutex);
    m_streaming = streaming;
}

int SimCamera::unitKindOf(uint8_t unitId) const
{
    const SimUnitIds& units = m_descriptors.units;
    if (unitId == units.cameraTerminal)
        return SimTransferTarget::CameraTerminal;
    if (unitId == units.processingUnit)
        return SimTransferTarget::ProcessingUnit;
    if (unitId == units.extensionUnit)
        return SimTransferTarget::ExtensionUnit;
    return SimTransferTarget::AnyUnit;  // no such unit: every request stalls
}

QString SimCamera::modelName() const
{
    return QLatin1String(m_model.name);
}

QString SimCamera::serial() const
{
    QMutexLocker locker(&m_mutex);
    return m_state.serial();
}

void SimCamera::setSerial(const QString& serial)
{
    QMutexLocker locker(&m_mutex);
    m_state.setSerial(serial);
}

QString SimCamera::firmwareVersion() const
{
    QMutexLocker locker(&m_mutex);
    return m_state.firmwareVersion();
}

bool SimCamera::setFirmwareVersion(const QString& version)
{
    QMutexLocker locker(&m_mutex);
    return m_state.setFirmwareVersion(version);
}

QByteArray SimCamera::uuid() const
{
    QMutexLocker locker(&m_mutex);
    return m_state.uuid();
}

int SimCamera::field(SimField field) const
{
    QMutexLocker locker(&m_mutex);
    return m_state.field(field);
}

bool SimCamera::setField(SimField field, int value)
{
    QMutexLocker locker(&m_mutex);
    return m_state.setField(field, value);
}

int64_t SimCamera::controlValue(SimUnitKind unit, uint8_t selector, int field) const
{
    QMutexLocker locker(&m_mutex);
    return m_state.controls().value(unit, selector, field);
}

bool SimCamera::setControlValue(SimUnitKind unit, uint8_t selector, int64_t value, int field)
{
    QMutexLocker locker(&m_mutex);
    return m_state.controls().setValue(unit, selector, value, field);
}

QByteArray SimCamera::statusRecord() const
{
    QMutexLocker locker(&m_mutex);
    return SimStatusRecord::build(m_state);
}

int SimCamera::replyVersion() const
{
    QMutexLocker locker(&m_mutex);
    return m_responder.replyVersion();
}

bool SimCamera::setReplyVersion(int version)
{
    QMutexLocker locker(&m_mutex);
    return m_responder.setReplyVersion(version);
}

SimFrameStats SimCamera::frameStats() const
{
    QMutexLocker locker(&m_mutex);
    return m_responder.stats();
}

QList<SimFrame> SimCamera::receivedRequests() const
{
    QMutexLocker locker(&m_mutex);
    return m_responder.receivedRequests();
}

int SimCamera::pendingReplies() const
{
    QMutexLocker locker(&m_mutex);
    return m_responder.pendingReplies();
}

int SimCamera::systemType() const
{
    QMutexLocker locker(&m_mutex);
    return m_state.systemType();
}

bool SimCamera::setSystemType(int type)
{
    QMutexLocker locker(&m_mutex);
    if (!m_state.setSystemType(type))
        return false;
    m_responder.clearReplies();
    m_extensionUnit.restart();
    m_upgradeProgram.restart();
    return true;
}

std::optional<QByteArray> SimCamera::file(const QString& path) const
{
    QMutexLocker locker(&m_mutex);
    return m_state.files().get(path);
}

bool SimCamera::putFile(const QString& path, const QByteArray& data)
{
    QMutexLocker locker(&m_mutex);
    return m_state.files().put(path, data);
}

bool SimCamera::removeFile(const QString& path)
{
    QMutexLocker locker(&m_mutex);
    return m_state.files().remove(path);
}

QStringList SimCamera::files() const
{
    QMutexLocker locker(&m_mutex);
    return m_state.files().paths();
}

QByteArray SimCamera::firmwarePackage() const
{
    QMutexLocker locker(&m_mutex);
    return m_state.flash().mainPackage();
}

QByteArray SimCamera::upgradeSystemPackage() const
{
    QMutexLocker locker(&m_mutex);
    return m_state.flash().upgradeSystemPackage();
}

QByteArray SimCamera::flashModule(uint32_t id) const
{
    QMutexLocker locker(&m_mutex);
    return m_state.flash().module(id);
}

QString SimCamera::upgradeProgramVersion() const
{
    QMutexLocker locker(&m_mutex);
    return m_upgradeProgram.version();
}

bool SimCamera::setUpgradeProgramVersion(const QString& version)
{
    QMutexLocker locker(&m_mutex);
    return m_upgradeProgram.setVersion(version);
}

int SimCamera::downloadStreamFormat() const
{
    QMutexLocker locker(&m_mutex);
    return m_upgradeProgram.streamFormat();
}

uint32_t SimCamera::captureFormats() const
{
    QMutexLocker locker(&m_mutex);
    return m_captureFormats;
}

bool SimCamera::setCaptureFormats(uint32_t formats)
{
    if ((formats & ~kAllCaptureFormats) != 0)
        return false;
    QMutexLocker locker(&m_mutex);
    m_captureFormats = formats;
    return true;
}

QByteArray SimCamera::videoFrame(int format)
{
    return videoFrameInBoot(bootCount(), format);
}

QByteArray SimCamera::videoFrameInBoot(uint64_t boot, int format)
{
    QMutexLocker locker(&m_mutex);
    if (!isAttached() || boot != m_boot.load())
        return {};
    if (m_state.systemType() == SimCameraState::kUpgradeSystem)
        return m_upgradeProgram.videoFrame(format, m_state, m_faults);
    return SimVideoFrames::numbered(format, m_frameSequence++);
}

SimAttitude SimCamera::gimbalAttitude() const
{
    QMutexLocker locker(&m_mutex);
    return m_state.gimbal().attitude();
}

bool SimCamera::gimbalMoving() const
{
    QMutexLocker locker(&m_mutex);
    return m_state.gimbal().isMoving();
}

SimBootPosition SimCamera::bootPosition() const
{
    QMutexLocker locker(&m_mutex);
    return m_state.bootPosition();
}

QList<SimPreset> SimCamera::presets() const
{
    QMutexLocker locker(&m_mutex);
    return m_state.presets().all();
}

QList<SimRequestRecord> SimCamera::requestRecords() const
{
    QMutexLocker locker(&m_mutex);
    return m_state.requestLog().records();
}

void SimCamera::clearRequestRecords()
{
    QMutexLocker locker(&m_mutex);
    m_state.requestLog().clear();
}

bool SimCamera::setTimeScale(double scale)
{
    QMutexLocker locker(&m_mutex);
    return m_state.clock().setScale(scale);
}

SimFaults SimCamera::faults() const
{
    QMutexLocker locker(&m_mutex);
    return m_faults;
}

SimPayloadFaults SimCamera::takePayloadFaults(bool isochronous, bool lastOfFrame)
{
    QMutexLocker locker(&m_mutex);
    SimPayloadFaults out;
    out.error = isochronous && m_faults.streamErrors.take();
    out.shortened = !out.error && m_faults.streamShort.take();
    out.noEnd = lastOfFrame && m_faults.streamNoEnd.take();
    out.cut = !lastOfFrame && m_faults.streamCut.take();
    return out;
}

void SimCamera::updateFaults(const std::function<void(SimFaults&)>& change)
{
    QMutexLocker locker(&m_mutex);
    change(m_faults);
}

void SimCamera::setBusLink(std::weak_ptr<SimScheduler> scheduler, LeaveHandler leave)
{
    QMutexLocker locker(&m_mutex);
    m_scheduler = std::move(scheduler);
    m_leave = std::move(leave);
}

bool SimCamera::restart(int systemType)
{
    QMutexLocker locker(&m_mutex);
    if (!isAttached()
        || (systemType != SimCameraState::kMainSystem
            && systemType != SimCameraState::kUpgradeSystem))
        return false;
    restartLocked(systemType);
    return true;
}

int SimCamera::restartDelayMs() const
{
    QMutexLocker locker(&m_mutex);
    return m_restartDelayMs;
}

bool SimCamera::setRestartDelayMs(int delayMs)
{
    if (delayMs < 0)
        return false;
    QMutexLocker locker(&m_mutex);
    m_restartDelayMs = delayMs;
    return true;
}

void SimCamera::carryOutActions()
{
    SimActionQueue& actions = m_state.actions();
    while (!actions.isEmpty()) {
        SimActionQueue::Action action = actions.takeFirst();
        switch (action.kind) {
        case SimActionQueue::Action::Restart:
            restartLocked(action.systemType);
            return;
        case SimActionQueue::Action::Shell:
            runShellLocked(action.text);
            break;
        case SimActionQueue::Action::Later:
            scheduleLocked(action.cameraMs, std::move(action.work));
            break;
        }
    }
}

// Everything that lives only in the running firmware is lost: replies, open transfers, queued
// and timed work. Files, identity and settings stay.
void SimCamera::restartLocked(int systemType)
{
    m_state.setSystemType(systemType);
    m_state.actions().clear();
    m_responder.clearReplies();
    m_extensionUnit.restart();
    m_upgradeProgram.restart();
    m_boot.fetch_add(1);
    m_attached.store(false);
    std::optional<double> backAfterMs;
    if (!m_faults.noReturn.take())
        backAfterMs = m_restartDelayMs / m_state.clock().scale();
    qInfo() << "Simulated camera restarts:" << simLocationText(m_locationId) << "system type"
            << systemType << (backAfterMs ? "" : "and does not come back");
    if (m_leave)
        m_leave(m_locationId, backAfterMs);
    else if (backAfterMs)
        m_attached.store(true);  // on no bus: nothing to leave
}

void SimCamera::runShellLocked(const QByteArray& commandLine)
{
    if (commandLine.trimmed() == "reboot") {
        m_state.actions().restart(SimCameraState::kMainSystem);
        return;
    }
    SimShell::Host host{m_state.files(),
                        [this](double cameraMs, std::function<void()> rest) {
                            scheduleLocked(cameraMs, std::move(rest));
                        },
                        [this](const QString& path, const QByteArray& program) {
                            return startProgramLocked(path, program);
                        }};
    SimShell(host).run(commandLine);
}

// The only program a computer starts on the camera is the old cameras' helper.
bool SimCamera::startProgramLocked(const QString& path, const QByteArray& program)
{
    if (program.isEmpty() || m_faults.helperFails.take()) {
        qInfo() << "Simulated camera: program" << path << "does not run";
        return false;
    }
    qInfo() << "Simulated camera runs the helper program" << path;
    m_upgradeProgram.startHelper();
    return true;
}

void SimCamera::scheduleLocked(double cameraMs, std::function<void()> work)
{
    const auto scheduler = m_scheduler.lock();
    if (!scheduler)
        return;  // on no bus: nothing to keep time with
    const std::weak_ptr<SimCamera> self = weak_from_this();
    const uint64_t boot = m_boot.load();
    scheduler->post(cameraMs / m_state.clock().scale(), [self, boot, work = std::move(work)] {
        const auto camera = self.lock();
        if (!camera)
            return;
        QMutexLocker locker(&camera->m_mutex);
        if (!camera->isAttached() || camera->m_boot.load() != boot)
            return;
        work();
        camera->carryOutActions();
    });
}

void SimCamera::clearFaults()
{
    QMutexLocker locker(&m_mutex);
    m_faults = SimFaults();
}

}  // namespace vexa::pc::sim
