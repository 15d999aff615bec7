#include "vistrel/settings/MainWindowLink.h"

#include "comm/Util.h"
#include "vistrel/settings/MainWindowState.h"

#include <QApplication>
#include <QPointer>
#include <QWidget>
#include <QtDebug>

namespace vexa::pc {

MainWindowState* MainWindowLink::window()
{
    static QPointer<QWidget> cached;
    if (!cached) {
        const QWidgetList windows = QApplication::topLevelWidgets();
        for (QWidget* widget : windows) {
            if (dynamic_cast<MainWindowState*>(widget)) {
                cached = widget;
                break;
            }
        }
    }
    return dynamic_cast<MainWindowState*>(cached.data());
}

bool MainWindowLink::devAwake()
{
    const MainWindowState* mainWindow = window();
    return mainWindow && mainWindow->currentDevAwake();
}

bool MainWindowLink::is4KPortrait()
{
    const MainWindowState* mainWindow = window();
    return mainWindow && mainWindow->currentIs4KPortrait();
}

int MainWindowLink::actionSource()
{
    const MainWindowState* mainWindow = window();
    return mainWindow ? mainWindow->currentActionSource() : 0;
}

void MainWindowLink::stampCtrlTime()
{
    if (MainWindowState* mainWindow = window())
        mainWindow->stampCtrlTime();
}

bool MainWindowLink::promptDevUpgrade(const QString& devVer, const QString& minVer,
                                      const QString& recVer)
{
    if (MainWindowState* mainWindow = window())
        return mainWindow->promptDevUpgrade(devVer, minVer, recVer);
    // No window to ask the user in: the feature is still skipped.
    if (Util::verStrToUint(devVer) >= Util::verStrToUint(minVer))
        return false;
    qInfo().noquote() << "Firmware" << devVer << "is below" << minVer << "- upgrade to" << recVer
                      << "or higher";
    return true;
}

}  // namespace vexa::pc
