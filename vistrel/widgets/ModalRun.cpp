#include "vistrel/widgets/ModalRun.h"

#include <QEventLoop>

ModalRun::ModalRun(QWidget* window)
    : m_window(window)
{
}

ModalRun::~ModalRun()
{
    end();
}

bool ModalRun::exec()
{
    if (m_loop)
        return true;
    const QPointer<QWidget> window(m_window);
    QEventLoop loop;
    m_loop = &loop;
    loop.exec();
    if (!window)
        return false;
    m_loop = nullptr;
    return true;
}

void ModalRun::end()
{
    if (m_loop)
        m_loop->exit(0);
}

void ModalRun::raiseWindow()
{
    m_window->show();
    m_window->raise();
    m_window->activateWindow();
}
