#include "uicomm/MsgInfoUi.h"

#include "ui_MsgInfoUi.h"

#include "uicomm/DialogKeys.h"
#include "uicomm/ScreenFit.h"

#include <QCloseEvent>
#include <QDesktopServices>
#include <QEventLoop>
#include <QKeyEvent>
#include <QTextBoundaryFinder>
#include <QUrl>
#include <QtDebug>

MsgInfoUi::MsgInfoUi(QWidget* parent)
    : MsgInfoUi(QString(), QString(), parent)
{
}

MsgInfoUi::MsgInfoUi(const QString& title, const QString& text, QWidget* parent)
    : OWidget(parent)
    , ui(new Ui::MsgInfoUi)
    , eventLoop(new QEventLoop)
{
    ui->setupUi(this);
    m_formMinimumWidth = minimumWidth();
    ui->lbContent->setEnabled(false);
    ui->lbContent->setFocusPolicy(Qt::NoFocus);
    ui->lbContent->setTextFormat(Qt::PlainText);
    // The gap above the text is a margin rather than style-sheet padding: the label's
    // height for a wrapped text counts margins, so no line is cut off at the bottom.
    ui->lbContent->setContentsMargins(0, 12, 0, 0);
    // Links are opened here rather than by the label, so that only web pages are handed to
    // the browser (texts with links come from the cloud).
    ui->lbContent->setOpenExternalLinks(false);
    connect(ui->lbContent, &QLabel::linkActivated, this, &MsgInfoUi::openLink);
    ui->lbTitle->setText(title);
    ui->lbContent->setText(text);
    addButton(QMessageBox::Yes);
    removeButton(QMessageBox::No);
    DialogKeys::makeReachable(ui->pbYes);
    DialogKeys::makeReachable(ui->pbNo);
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setWindowModality(Qt::ApplicationModal);
}

MsgInfoUi::~MsgInfoUi()
{
    delete eventLoop;
    delete ui;
}

int MsgInfoUi::exec()
{
    result = -1;
    if (!keepOpen)
        adjustSize();
    show();
    centreOnParent();
    // Centred on a window near the screen's edge, the box would leave the screen.
    ScreenFit::moveInside(this);
    // Space answers the button with the focus: the default answer, until Tab moves it.
    defaultButton()->setFocus(Qt::OtherFocusReason);
    eventLoop->exec();
    return result;
}

void MsgInfoUi::setTitle(const QString& title)
{
    ui->lbTitle->setText(title);
}

void MsgInfoUi::hideTitle()
{
    ui->lbTitle->hide();
}

void MsgInfoUi::setText(const QString& text)
{
    ui->lbContent->setTextFormat(Qt::PlainText);
    ui->lbContent->setText(text);
    fitLongestWord(text);
    if (!keepOpen)
        adjustSize();
}

// A wrapped text breaks only where the line-breaking rules allow: a run without such a place
// that is wider than the width the label would take (a file's name, a folder) widens the box,
// up to its greatest width, rather than standing cut.
void MsgInfoUi::fitLongestWord(const QString& text)
{
    const QFontMetrics metrics(ui->lbContent->font());
    QTextBoundaryFinder breaks(QTextBoundaryFinder::Line, text);
    int widest = 0;
    int start = 0;
    while (breaks.toNextBoundary() != -1) {
        const int end = breaks.position();
        widest = qMax(widest, metrics.horizontalAdvance(text.mid(start, end - start).trimmed()));
        start = end;
    }
    // The box, not the label, gets the width: a label given a minimum width no longer
    // chooses its own width for a wrapped text.
    const QMargins margins = ui->verticalLayout->contentsMargins();
    setMinimumWidth(
        qBound(m_formMinimumWidth, widest + margins.left() + margins.right(), maximumWidth()));
}

void MsgInfoUi::setLinkText(const QString& text)
{
    ui->lbContent->setTextFormat(Qt::AutoText);
    ui->lbContent->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::LinksAccessibleByMouse);
    ui->lbContent->setEnabled(true);
    ui->lbContent->setText(text);
}

void MsgInfoUi::addButton(QMessageBox::StandardButtons buttons)
{
    forEachButton(buttons, [](QPushButton* button) {
        button->setEnabled(true);
        button->show();
    });
    arrangeButtons();
}

void MsgInfoUi::removeButton(QMessageBox::StandardButtons buttons)
{
    forEachButton(buttons, [](QPushButton* button) {
        button->setEnabled(false);
        button->hide();
    });
    arrangeButtons();
}

void MsgInfoUi::arrangeButtons()
{
    const bool both = !ui->pbNo->isHidden() && !ui->pbYes->isHidden();
    ui->horizontalSpacer->changeSize(both ? 40 : 0, 20,
                                     both ? QSizePolicy::Expanding : QSizePolicy::Fixed,
                                     QSizePolicy::Minimum);
    const Qt::Alignment single = both ? Qt::Alignment() : Qt::AlignHCenter;
    ui->horizontalLayout->setAlignment(ui->pbNo, single);
    ui->horizontalLayout->setAlignment(ui->pbYes, single);
    ui->horizontalLayout->invalidate();
}

void MsgInfoUi::setButtonState(QMessageBox::StandardButtons buttons, bool enabled)
{
    forEachButton(buttons, [enabled](QPushButton* button) { button->setEnabled(enabled); });
}

void MsgInfoUi::setButtonText(QMessageBox::StandardButtons buttons, const QString& text)
{
    forEachButton(buttons, [&text](QPushButton* button) { button->setText(text); });
}

void MsgInfoUi::setDefaultButton(QMessageBox::StandardButton button)
{
    defaultAnswer = button;
}

QPushButton* MsgInfoUi::defaultButton() const
{
    // No is the default only while it is offered; a box that lost it answers Yes again.
    return defaultAnswer == QMessageBox::No && !ui->pbNo->isHidden() ? ui->pbNo : ui->pbYes;
}

void MsgInfoUi::forEachButton(QMessageBox::StandardButtons buttons,
                              const std::function<void(QPushButton*)>& apply)
{
    const std::pair<QMessageBox::StandardButton, QPushButton*> table[] = {
        {QMessageBox::Yes, ui->pbYes},
        {QMessageBox::No, ui->pbNo},
    };
    for (const auto& [bit, button] : table) {
        if (buttons.testFlag(bit))
            apply(button);
    }
}

void MsgInfoUi::on_pbYes_clicked()
{
    result = QMessageBox::Yes;
    if (keepOpen)
        eventLoop->exit();
    else
        close();
}

void MsgInfoUi::on_pbNo_clicked()
{
    result = QMessageBox::No;
    close();
}

void MsgInfoUi::openLink(const QString& link)
{
    const QUrl url(link);
    const QString scheme = url.scheme().toLower();
    if (scheme != QLatin1String("http") && scheme != QLatin1String("https")) {
        qWarning() << "Link not opened, not a web page:" << url.toDisplayString();
        return;
    }
    QDesktopServices::openUrl(url);
}

void MsgInfoUi::keyPressEvent(QKeyEvent* event)
{
    // The answer Tab moved the focus to is the one Return gives, whichever is the default.
    QWidget* focused = focusWidget();
    QPushButton* answer = focused == ui->pbYes || focused == ui->pbNo
                              ? static_cast<QPushButton*>(focused)
                              : defaultButton();
    if (!DialogKeys::handle(event, answer, ui->pbNo))
        OWidget::keyPressEvent(event);
}

void MsgInfoUi::closeEvent(QCloseEvent* event)
{
    eventLoop->exit();
    QWidget::closeEvent(event);
}

void MsgInfoUi::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange)
        ui->retranslateUi(this);
    else
        QWidget::changeEvent(event);
}
