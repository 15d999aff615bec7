#include "vistrel/MainUserUi.h"

#include <QCloseEvent>
#include <QThreadPool>

MainUserUi::MainUserUi(QWidget* parent)
    : QWidget(parent)
{
    setWindowTitle(QStringLiteral("KALVEN Vistrel"));
    resize(480, 320);
}

MainUserUi::~MainUserUi() = default;

bool MainUserUi::eventFilter(QObject* watched, QEvent* event)
{
    return QWidget::eventFilter(watched, event);
}

void MainUserUi::closeEvent(QCloseEvent* event)
{
    // Jobs still running on the pool (cloud reports) may reach this window through queued
    // calls: let them finish before the window goes away.
    QThreadPool::globalInstance()->waitForDone();
    QWidget::closeEvent(event);
}
