#include "sim/upgrade/SimInstaller.h"

#include "sim/SimBytes.h"
#include "sim/camera/SimCameraState.h"
#include "sim/camera/SimModel.h"
#include "sim/faults/SimFaults.h"
#include "sim/upgrade/SimFirmwareImage.h"
#include "sim/upgrade/SimLogArchive.h"
#include "sim/upgrade/SimPackage.h"
#include "sim/upgrade/SimPatchList.h"

#include <QDebug>

namespace vexa::pc::sim {

namespace {

constexpr int kRecordSize = 60;
constexpr char kLogFolder[] = "/log/";

QString versionText(uint32_t packed)
{
    return QStringLiteral("%1.%2.%3.%4")
        .arg(packed >> 24)
        .arg((packed >> 16) & 0xFF)
        .arg((packed >> 8) & 0xFF)
        .arg(packed & 0xFF);
}

int buildTypeIndex(const QByteArray& buildType)
{
    const QByteArray known[] = {"release", "test", "debug"};
    for (int i = 0; i < 3; ++i) {
        if (buildType == known[i])
            return i;
    }
    return 3;
}

}  // namespace

bool SimInstaller::refuse(const QString& problem)
{
    m_problem = problem;
    qWarning() << "Simulated upgrade program refuses:" << problem;
    return false;
}

bool SimInstaller::patch(const uint8_t* record, SimCameraState& state, SimFaults& faults)
{
    bool terminated = false;
    const QByteArray text = simTerminatedText(record + 1, kRecordSize - 1, &terminated);
    const QList<QByteArray> paths = text.split('#');
    if (!terminated || paths.size() != 4 || !paths.last().isEmpty())
        return refuse(QStringLiteral("patch arguments %1").arg(QString::fromLatin1(text)));
    m_problem.clear();
    m_patchHangs = false;
    m_patchReadyAtMs = state.clock().nowMs() + kPatchMs;
    const auto image = state.files().get(QString::fromUtf8(paths[0]));
    const auto list = state.files().get(QString::fromUtf8(paths[2]));
    std::optional<QByteArray> patched;
    if (image && list)
        patched = SimPatchList::apply(*image, *list, &m_problem);
    else
        m_problem = QStringLiteral("image or patch list missing");
    if (patched && !SimPackage::verify(*patched, &m_problem))
        patched.reset();
    if (patched && faults.patchFails.take()) {
        patched.reset();
        m_problem = QStringLiteral("patching failed (fault)");
    }
    if (patched && !state.files().put(QString::fromUtf8(paths[1]), *patched))
        patched.reset();
    m_patch = patched ? Done : Failed;
    if (!patched)
        qWarning() << "Simulated upgrade program: patching failed:" << m_problem;
    return true;
}

SimInstaller::PatchState SimInstaller::patchState(SimCameraState& state) const
{
    if (m_patch == Idle || m_patchHangs || state.clock().nowMs() < m_patchReadyAtMs)
        return m_patch == Idle ? Idle : Busy;
    return m_patch;
}

bool SimInstaller::rename(const uint8_t* record, SimCameraState& state)
{
    bool terminated = false;
    const QString path =
        QString::fromUtf8(simTerminatedText(record + 6, kRecordSize - 6, &terminated)).trimmed();
    const auto package = state.files().get(path);
    if (!terminated || !package)
        return refuse(QStringLiteral("nothing to install at %1").arg(path));
    QString problem;
    const auto contents = SimPackage::verify(*package, &problem);
    if (!contents)
        return refuse(problem);
    const SimModel& model = state.model();
    if (contents->product != SimFirmwareImage::product(model)
        || contents->platform != SimFirmwareImage::platform(model))
        return refuse(QStringLiteral("package for %1 on %2")
                          .arg(QString::fromLatin1(contents->product),
                               QString::fromLatin1(contents->platform)));
    const uint32_t version = uint32_t{record[2]} << 24 | uint32_t{record[3]} << 16
                             | uint32_t{record[4]} << 8 | record[5];
    if (version != contents->version || record[1] != buildTypeIndex(contents->buildType))
        return refuse(QStringLiteral("version or build type does not match the package"));
    const SimFlash::Target target = state.flash().install(*package, *contents);
    state.files().remove(path);
    const bool mainSystem = target == SimFlash::Target::MainSystem;
    const QString installed = versionText(contents->version);
    if (!mainSystem)
        m_installedUpgradeSystem = installed;
    qInfo() << "Simulated camera installs"
            << (mainSystem ? "its main system" : "its upgrade system") << installed;
    // The running program keeps reporting what it runs until the camera restarts.
    state.actions().later(kInstallMs, [&state, mainSystem, installed] {
        if (mainSystem)
            state.setFirmwareVersion(installed);
        state.actions().restart(mainSystem ? SimCameraState::kMainSystem
                                           : SimCameraState::kUpgradeSystem);
    });
    return true;
}

QString SimInstaller::takeInstalledUpgradeSystem()
{
    QString installed;
    installed.swap(m_installedUpgradeSystem);
    return installed;
}

QByteArray SimInstaller::volumePath(const uint8_t* record)
{
    bool terminated = false;
    const QByteArray path = simTerminatedText(record + 2, kRecordSize - 2, &terminated);
    return record[1] == kVolumeTag && terminated ? path : QByteArray();
}

bool SimInstaller::formatVolume(const uint8_t* record)
{
    if (volumePath(record).isEmpty())
        return refuse(QStringLiteral("format without the updater volume's path"));
    m_volumeFormatted = true;
    return true;
}

bool SimInstaller::writeVolume(const uint8_t* record, SimCameraState& state)
{
    const QByteArray path = volumePath(record);
    const auto image = state.files().get(QString::fromUtf8(path));
    if (path.isEmpty() || !image || image->isEmpty() || !m_volumeFormatted)
        return refuse(QStringLiteral("nothing to write to an unformatted updater volume"));
    const SimModel& model = state.model();
    state.flash().writeModule(SimFirmwareImage::updaterModule(SimFirmwareImage::platform(model)),
                              *image);
    m_volumeFormatted = false;
    SimActionQueue& actions = state.actions();
    actions.later(kInstallMs, [&actions] { actions.restart(SimCameraState::kUpgradeSystem); });
    return true;
}

// An empty log folder makes no new archive: the camera reports the one it has, if any.
uint32_t SimInstaller::packLog(SimCameraState& state)
{
    const QString archivePath = QLatin1String(kLogArchive);
    QList<SimLogArchive::Entry> entries;
    for (const QString& path : state.files().paths()) {
        if (path.startsWith(QLatin1String(kLogFolder)) && path != archivePath)
            entries << SimLogArchive::Entry(path.mid(1).toUtf8(), *state.files().get(path));
    }
    if (!entries.isEmpty() && !state.files().put(archivePath, SimLogArchive::build(entries)))
        return 0;
    const auto archive = state.files().get(archivePath);
    return archive ? static_cast<uint32_t>(archive->size()) : 0;
}

}  // namespace vexa::pc::sim
