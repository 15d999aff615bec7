// The window's message boxes: a plain notice, and the firmware-version gate every part of the
// window and the settings panels ask before a feature that needs newer firmware.
#include "vistrel/mainwindow/MainUserUi.h"

#include "comm/Util.h"
#include "uicomm/MsgInfoUi.h"

bool MainUserUi::onPromptDevUpgrade(const QString& devVer, const QString& minVer,
                                    const QString& recVer)
{
    if (vexa::pc::Util::verStrToUint(devVer) >= vexa::pc::Util::verStrToUint(minVer))
        return false;
    MsgInfoUi box(this);
    box.setTitle(tr("Tips"));
    box.setText(tr("Please upgrade to the v") + recVer
                + tr(" or higher for new features with your Vistrel."));
    box.setFixedHeight(180);
    box.exec();
    return true;
}

void MainUserUi::showInfoDialog(const QString& title, const QString& text)
{
    MsgInfoUi box(this);
    box.setTitle(title);
    box.setText(text);
    box.exec();
}
