#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>

namespace vexa::pc::sim {

class SimCameraState;
struct SimFaults;

// The upgrade program's work on the camera's flash, behind its selector-5 commands (60-byte
// records, from byte 1):
//   5  patch   "OLD#NEW#LIST#" NUL-terminated: applies the patch list at LIST to the image at
//              OLD and stores the result at NEW once it verifies as a package; state byte 1:
//              1 busy (for kPatchMs), then 2 done or 3 failed
//   3  rename  [build type][version u32 big-endian][path, NUL-terminated, blanks ignored]:
//              installs the package at the path when it verifies, is for this camera and
//              matches the version and build type; the camera restarts into the system it
//              updated kInstallMs later
//   1  format  [6][path]: prepares the updater volume
//   2  write   [6][path]: writes the image at the path to the updater volume (needs a format
//              first); the camera restarts into its new upgrade program kInstallMs later
//   9  pack    packs the files of "/log" into "/log/vexa_log.tar.gz"; state bytes 1..4 the
//              archive's size (0: none)
// A command the camera refuses makes its record's write stall. Not thread-safe: the owning
// camera serialises access.
class SimInstaller
{
public:
    static constexpr double kPatchMs = 2500;
    static constexpr double kInstallMs = 2000;
    static constexpr uint8_t kVolumeTag = 6;
    static constexpr const char* kLogArchive = "/log/vexa_log.tar.gz";

    enum PatchState : uint8_t { Idle = 0, Busy = 1, Done = 2, Failed = 3 };

    bool patch(const uint8_t* record, SimCameraState& state, SimFaults& faults);
    PatchState patchState(SimCameraState& state) const;
    bool rename(const uint8_t* record, SimCameraState& state);
    bool formatVolume(const uint8_t* record);
    bool writeVolume(const uint8_t* record, SimCameraState& state);
    uint32_t packLog(SimCameraState& state);
    // The command runs for ever: its state stays busy.
    void hang()
    {
        m_patch = Busy;
        m_patchHangs = true;
    }
    // The version ("a.b.c.d") of an upgrade system installed since the last call; empty when
    // none was. The new upgrade program runs it after the camera's restart.
    QString takeInstalledUpgradeSystem();

    // The last problem, for the log and for tests.
    QString problem() const { return m_problem; }
    void restart() { *this = SimInstaller(); }

private:
    bool refuse(const QString& problem);
    static QByteArray volumePath(const uint8_t* record);

    PatchState m_patch = Idle;  // the outcome, reported once its time has come
    double m_patchReadyAtMs = 0;
    bool m_patchHangs = false;
    bool m_volumeFormatted = false;
    QString m_installedUpgradeSystem;
    QString m_problem;
};

}  // namespace vexa::pc::sim
