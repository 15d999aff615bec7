#include "uicomm/MsgProgressUi.h"

#include "ui_MsgProgressUi.h"

#include "comm/Util.h"
#include "uicomm/DialogKeys.h"
#include "uvc/upgrade/ProgressCodes.h"

#include <QEventLoop>
#include <QIcon>
#include <QKeyEvent>
#include <QMessageBox>
#include <QTimer>
#include <QtDebug>

#include <algorithm>
#include <iterator>

using namespace vexa::pc;

namespace {

const char kInfoRules[] = "padding-left:20px;\npadding-right:20px;\nfont-size:13px;\npadding-"
                          "bottom:10px;\npadding-top:8px;\n";

// What an outcome code does to the dialog; progress (0-99) is handled apart.
struct Outcome
{
    int code;
    const char* colourRule;
    enum { KeepFailed, SetFailed, ClearFailed } failedMark;
    bool okAvailable;
};

constexpr Outcome kOutcomes[] = {
    {kErrCodeSuccess, "color:green;", Outcome::KeepFailed, true},
    {kErrCodeError, "color:red;", Outcome::SetFailed, true},
    {kErrCodeWarn, "color:yellow;", Outcome::ClearFailed, false},
    {kErrCodeFailure, "color:yellow;", Outcome::SetFailed, true},
};

}  // namespace

MsgProgressUi::MsgProgressUi(QWidget* parent)
    : OWidget(parent)
    , ui(new Ui::MsgProgressUi)
{
    ui->setupUi(this);
    setWindowIcon(QIcon(QStringLiteral(":/source/uicomm/icon/vistrel.png")));
    ui->lbTitle->setText(tr("Progress info"));
    setText(QString());
    setProgress(0);
    DialogKeys::makeReachable(ui->pbOk);
    setOkBtnState(true, false);
    setWindowFlags(windowFlags() | Qt::Dialog | Qt::FramelessWindowHint);
    setWindowModality(Qt::ApplicationModal);
    eventLoop = new QEventLoop(this);
}

MsgProgressUi::~MsgProgressUi()
{
    delete ui;
}

void MsgProgressUi::setTitle(const QString& title)
{
    ui->lbTitle->setText(title);
}

void MsgProgressUi::setText(const QString& text)
{
    ui->lbInfo->setText(text);
    fitTextHeight();
}

void MsgProgressUi::setProgress(int value)
{
    if (value < 0)
        return;
    ui->pbProgress->setValue(value);
    ui->lbProgress->setText(QString::number(value) + QLatin1Char('%'));
}

void MsgProgressUi::setMaxProg(int max)
{
    ui->pbProgress->setMaximum(max);
}

void MsgProgressUi::setOkBtnState(bool visible, bool enabled)
{
    ui->pbOk->setVisible(visible);
    ui->pbOk->setEnabled(enabled);
    // Once the job has an outcome, Space answers too.
    if (visible && enabled)
        ui->pbOk->setFocus(Qt::OtherFocusReason);
}

bool MsgProgressUi::isFailed() const
{
    return failed;
}

void MsgProgressUi::setFailed(bool isFailed)
{
    failed = isFailed;
}

int MsgProgressUi::exec()
{
    show();
    result = -1;
    centreOnParent();
    eventLoop->exec();
    return result;
}

int MsgProgressUi::execWithTimeout(int timeoutMs, const std::function<void()>& onTimeout)
{
    QTimer timeout;
    timeout.setSingleShot(true);
    connect(&timeout, &QTimer::timeout, this, onTimeout);
    timeout.start(timeoutMs);
    return MsgProgressUi::exec();
}

void MsgProgressUi::onProgressUpdate(int value, const QString& info)
{
    if (value >= 0 && value <= 99) {
        setProgress(value);
        if (value == 0)
            failed = false;
        if (!failed && !info.isEmpty())
            showInfo("color:white;", info);
    } else if (const auto* outcome = std::find_if(
                   std::begin(kOutcomes), std::end(kOutcomes),
                   [value](const Outcome& o) { return o.code == value; });
               outcome != std::end(kOutcomes)) {
        if (value == kErrCodeSuccess)
            setProgress(100);
        showInfo(outcome->colourRule, info);
        if (outcome->failedMark != Outcome::KeepFailed)
            failed = outcome->failedMark == Outcome::SetFailed;
        if (outcome->okAvailable)
            setOkBtnState(true, true);
    } else {
        qCritical() << "Unknown value =" << value;
        setOkBtnState(true, true);
    }
    if (!info.isEmpty())
        fitTextHeight();
}

void MsgProgressUi::showInfo(const char* colourRule, const QString& info)
{
    ui->lbInfo->setStyleSheet(QLatin1String(kInfoRules) + QLatin1String(colourRule));
    ui->lbInfo->setText(info);
}

// The text label grows with the number of lines the text wraps into, and the dialog with it.
void MsgProgressUi::fitTextHeight()
{
    ui->lbInfo->ensurePolished();
    const QFontMetrics metrics = ui->lbInfo->fontMetrics();
    const QString text = ui->lbInfo->text();
    const int lines = Util::calculateTextHeight(text, metrics, width() - 40);
    const int lineHeight = std::max(metrics.lineSpacing(),
                                    Util::drawnLineHeight(text, ui->lbInfo->font()));
    ui->lbInfo->setFixedHeight(lineHeight * lines + 24);
    adjustSize();
}

void MsgProgressUi::on_pbOk_clicked()
{
    result = failed ? QMessageBox::No : QMessageBox::Yes;
    close();
    eventLoop->exit();
}

// OK closes the dialog after answering. Any other close (the window manager's) cancels a job
// that has no outcome yet and answers as OK would once it has one. Hidden with its loop still
// running, the dialog would keep its caller waiting behind a window nobody can see.
void MsgProgressUi::closeEvent(QCloseEvent* event)
{
    if (result == -1)
        result = ui->pbOk->isEnabled() && !failed ? QMessageBox::Yes : QMessageBox::No;
    eventLoop->exit();
    OWidget::closeEvent(event);
}

// OK is the only answer: Return and Escape press it once the job has an outcome, and do
// nothing while it runs.
void MsgProgressUi::keyPressEvent(QKeyEvent* event)
{
    if (!DialogKeys::handle(event, ui->pbOk, nullptr))
        QWidget::keyPressEvent(event);
}

void MsgProgressUi::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange)
        ui->retranslateUi(this);
    else
        QWidget::changeEvent(event);
}
