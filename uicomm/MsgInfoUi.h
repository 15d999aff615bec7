#pragma once

#include "uicomm/OWidget.h"

#include <QMessageBox>

#include <functional>

class QEventLoop;
class QPushButton;

namespace Ui {
class MsgInfoUi;
}

// The application's message box: a title, a text (plain, or with links the user can click)
// and up to two buttons, Yes and No. A local object of the code that asks; exec() shows it
// application-modal and runs its own event loop until a button (or a close) ends the run, so
// timers and queued signals keep being delivered meanwhile. The same box may be run again.
class MsgInfoUi : public OWidget
{
    Q_OBJECT

public:
    explicit MsgInfoUi(QWidget* parent);
    MsgInfoUi(const QString& title, const QString& text, QWidget* parent);
    ~MsgInfoUi() override;

    // QMessageBox::Yes, QMessageBox::No, or -1 when the box was closed otherwise.
    int exec();

    void setTitle(const QString& title);
    void hideTitle();
    // Plain text: markup in it is shown as it stands.
    void setText(const QString& text);
    // Text whose web links (http, https) open in the browser.
    void setLinkText(const QString& text);

    // Each takes any combination of QMessageBox::Yes and QMessageBox::No; other bits are ignored.
    void addButton(QMessageBox::StandardButtons buttons);
    void removeButton(QMessageBox::StandardButtons buttons);
    void setButtonState(QMessageBox::StandardButtons buttons, bool enabled);
    void setButtonText(QMessageBox::StandardButtons buttons, const QString& text);
    // The answer Return and Space give until Tab moves the focus: Yes unless set to No, as a
    // question whose Yes cannot be undone should be.
    void setDefaultButton(QMessageBox::StandardButton button);

    // While set, Yes ends the run without closing the box, and text changes keep its size;
    // set and cleared by the code that owns the box.
    bool keepOpen = false;

protected:
    // Return answers the default answer (or the button with the focus), Escape No, or Yes when
    // it is the only answer; Space the button with the focus.
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;

private slots:
    void on_pbYes_clicked();
    void on_pbNo_clicked();
    void openLink(const QString& link);

private:
    // One button stands in the middle of its row; two stand at its ends.
    void arrangeButtons();
    void fitLongestWord(const QString& text);
    void forEachButton(QMessageBox::StandardButtons buttons,
                       const std::function<void(QPushButton*)>& apply);
    QPushButton* defaultButton() const;

    Ui::MsgInfoUi* ui;
    QEventLoop* eventLoop;
    int result = -1;
    // The form's own minimum width; a long word may widen the box beyond it.
    int m_formMinimumWidth = 0;
    QMessageBox::StandardButton defaultAnswer = QMessageBox::Yes;
};
