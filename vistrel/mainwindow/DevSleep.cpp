#include "vistrel/mainwindow/DevSleep.h"

#include "ui_DevSleep.h"

#include "vistrel/mainwindow/DevButton.h"

#include <QElapsedTimer>

#include <algorithm>

namespace {

// The row is centred on x = 400 with 30 px between the 60 px buttons.
QRect buttonGeometry(int position, int count)
{
    return QRect(415 - 45 * count + 90 * position, 440, 60, 60);
}

}  // namespace

DevSleep::DevSleep(QWidget* parent)
    : QWidget(parent)
    , ui(new Ui::DevSleep)
{
    ui->setupUi(this);
    setWindowFlags(windowFlags() | Qt::FramelessWindowHint);
    setGeometry(0, 0, 800, 600);
}

DevSleep::~DevSleep()
{
    delete ui;
}

qint64 DevSleep::clockMs()
{
    QElapsedTimer clock;
    clock.start();
    return clock.msecsSinceReference();
}

void DevSleep::addDevButton(int index, const QString& name)
{
    if (index > kMaxButtons - 1 || index < 0 || btnList.size() >= kMaxButtons)
        return;
    auto* button = new QPushButton(name, this);
    button->setFocusPolicy(Qt::NoFocus);
    button->setStyleSheet(DevButton::styleSheetOf(DevButton::BtnStyleNormal));
    btnList.insert(std::min(index, static_cast<int>(btnList.size())), button);
    connect(button, &QPushButton::clicked, this, &DevSleep::onDevBtnClicked);
    placeButtons();
}

void DevSleep::appendDevButton(const QString& name)
{
    addDevButton(btnList.size(), name);
}

void DevSleep::deleteDevButton(int index)
{
    if (index < 0 || index >= btnList.size())
        return;
    delete btnList.takeAt(index);
    placeButtons();
}

void DevSleep::selectDev(int index)
{
    if (index < 0 || index >= btnList.size())
        return;
    applyLooks(index);
    curIndex = index;
}

void DevSleep::changeDevName(int index, const QString& name)
{
    if (index >= 0 && index < btnList.size())
        btnList[index]->setText(name);
}

void DevSleep::onDevBtnClicked()
{
    const int clicked = btnList.indexOf(qobject_cast<QPushButton*>(sender()));
    if (clicked < 0 || clicked == curIndex)
        return;
    applyLooks(clicked);
    emit devChanged(clicked);
}

void DevSleep::on_pbDevResume_clicked()
{
    const qint64 sleptAt = sleepTime[curIndex];
    if (sleptAt != 0 && clockMs() - sleptAt < kResumeGuardMs)
        return;
    hide();
    emit devResumed();
}

void DevSleep::placeButtons()
{
    for (int i = 0; i < btnList.size(); ++i) {
        btnList[i]->setGeometry(buttonGeometry(i, btnList.size()));
        btnList[i]->show();
    }
}

void DevSleep::applyLooks(int selectedIndex)
{
    for (int i = 0; i < btnList.size(); ++i) {
        btnList[i]->setStyleSheet(DevButton::styleSheetOf(
            i == selectedIndex ? DevButton::BtnStyleSelected : DevButton::BtnStyleNormal));
    }
}

void DevSleep::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange)
        ui->retranslateUi(this);
    else
        QWidget::changeEvent(event);
}
