#include "uvc/upgrade/UpgradeTexts.h"

#include <QCoreApplication>

namespace vexa::pc::UpgradeTexts {

namespace {

const char* const kContext = "vexa::pc::UvcPatchUpgrade";

QString translated(const char* text)
{
    return QCoreApplication::translate(kContext, text);
}

}  // namespace

QString startWarning()
{
    return translated(QT_TRANSLATE_NOOP("vexa::pc::UvcPatchUpgrade",
                                        "Warning:\n1 Do not disconnect the device during upgrade, "
                                        "otherwise the device will crash!\n2 Please make sure "
                                        "that you close all applications that may use device "
                                        "during upgrade, such as OBS Studio, Zoom, Skype, and "
                                        "Google Meet, etc.\n"));
}

QString busyWarning()
{
    return translated(
        QT_TRANSLATE_NOOP("vexa::pc::UvcPatchUpgrade",
                          "Warning: Please close any other programs that might use device!"));
}

QString upgradeFailed()
{
    return translated(
        QT_TRANSLATE_NOOP("vexa::pc::UvcPatchUpgrade", "Upgrade failed, please try again later."));
}

QString upgradeSucceeded()
{
    return translated(QT_TRANSLATE_NOOP("vexa::pc::UvcPatchUpgrade", "Upgrade successfully!"));
}

QString packageOutOfDate()
{
    // The misspelling is part of the text the translations are keyed by.
    return translated(
        QT_TRANSLATE_NOOP("vexa::pc::UvcPatchUpgrade", "The ugprade package is out of date."));
}

QString helperMissing(const QString& path)
{
    return translated(QT_TRANSLATE_NOOP("vexa::pc::UvcPatchUpgrade",
                                        "Upgrade failed: this camera needs the upgrade helper "
                                        "file %1 from the camera maker, which is missing."))
        .arg(path);
}

QString notEnoughSpace(const UpgradeSpace::Shortfall& shortfall)
{
    // Whole megabytes, the needed ones rounded up and the free ones down: freeing what the
    // text asks for is always enough.
    constexpr qint64 kMegabyte = 1024 * 1024;
    const qint64 lacking = shortfall.needed - shortfall.available;
    return translated(QT_TRANSLATE_NOOP("vexa::pc::UvcPatchUpgrade",
                                        "Upgrade failed: there is not enough free disk space. "
                                        "The upgrade needs %1 MB in %2, where %3 MB are free. "
                                        "Please free at least %4 MB and try again."))
        .arg((shortfall.needed + kMegabyte - 1) / kMegabyte)
        .arg(shortfall.folder)
        .arg(shortfall.available / kMegabyte)
        .arg((lacking + kMegabyte - 1) / kMegabyte);
}

}  // namespace vexa::pc::UpgradeTexts
