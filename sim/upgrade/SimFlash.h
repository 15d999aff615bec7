#pragma once

#include "sim/upgrade/SimPackage.h"

#include <QByteArray>
#include <QMap>
#include <QString>

#include <cstdint>
#include <optional>

namespace vexa::pc::sim {

struct SimModel;

// The camera's firmware partitions: one per camera module id, shared by the main system and
// the upgrade system, plus the packages installed last, kept for tests to look at. Not
// thread-safe: the owning camera serialises access.
class SimFlash
{
public:
    enum class Target { MainSystem, UpgradeSystem };

    // The flash as it leaves the factory: the model's firmware of `version` installed.
    void factoryInstall(const SimModel& model, const QString& version);

    // The main system's package as last installed (the factory firmware at first).
    QByteArray mainPackage() const { return m_mainPackage; }
    // The upgrade system's package as last installed; empty until one was.
    QByteArray upgradeSystemPackage() const { return m_upgradeSystemPackage; }
    QByteArray module(uint32_t id) const { return m_modules.value(id); }
    void writeModule(uint32_t id, const QByteArray& data) { m_modules.insert(id, data); }

    // An image of the flash in the layout of the package that `head` describes: the head's
    // header block and module bytes where it carries them, and each camera module's
    // partition (cut or zero-padded to the module's size) where it does not. Nullopt when the
    // head's headers do not hold together.
    std::optional<QByteArray> rebuild(const QByteArray& head, QString* problem) const;

    // Which system a verified package updates: a package of nothing but a camera package of
    // module 0 and the updater file system is the upgrade system's.
    static Target targetOf(const SimPackageContents& contents);
    // Writes every camera module of a verified package to its partition.
    Target install(const QByteArray& package, const SimPackageContents& contents);

private:
    QMap<uint32_t, QByteArray> m_modules;
    QByteArray m_mainPackage;
    QByteArray m_upgradeSystemPackage;
};

}  // namespace vexa::pc::sim
