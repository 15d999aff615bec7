#include "vistrel/MainWindowLink.h"

#include "comm/Util.h"
#include "vistrel/MainUserUi.h"

#include <QApplication>
#include <QDateTime>
#include <QPointer>
#include <QtDebug>

namespace vexa::pc {

MainUserUi* MainWindowLink::window()
{
    static QPointer<MainUserUi> cached;
    if (cached)
        return cached;
    const QWidgetList windows = QApplication::topLevelWidgets();
    for (QWidget* widget : windows) {
        if (auto* mainWindow = qobject_cast<MainUserUi*>(widget)) {
            cached = mainWindow;
            break;
        }
    }
    return cached;
}

bool MainWindowLink::devAwake()
{
    const MainUserUi* mainWindow = window();
    return mainWindow && mainWindow->devAwake;
}

bool MainWindowLink::is4KPortrait()
{
    const MainUserUi* mainWindow = window();
    return mainWindow && mainWindow->is4KPortrait;
}

int MainWindowLink::actionSource()
{
    const MainUserUi* mainWindow = window();
    return mainWindow ? mainWindow->actionSource : 0;
}

void MainWindowLink::stampCtrlTime()
{
    if (MainUserUi* mainWindow = window())
        mainWindow->lastCtrlTime = QDateTime::currentMSecsSinceEpoch();
}

bool MainWindowLink::promptDevUpgrade(const QString& devVer, const QString& minVer,
                                      const QString& recVer)
{
    if (Util::verStrToUint(devVer) >= Util::verStrToUint(minVer))
        return false;
    qInfo().noquote() << "Firmware" << devVer << "is below" << minVer << "- upgrade to"
                      << recVer << "or higher";
    return true;
}

}  // namespace vexa::pc
