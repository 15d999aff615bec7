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

}  // namespace vexa::pc::UpgradeTexts
