#include "tests/uicomm/UiTestSupport.h"

#include <QAbstractButton>
#include <QLabel>
#include <QProgressBar>
#include <QTest>
#include <QTimer>

namespace vexa::pc::test {

ModalRun runModal(const std::function<int()>& exec, const std::function<void()>& action,
                  const std::function<void()>& abort, int guardMs)
{
    ModalRun run;
    QTimer::singleShot(0, action);
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, [&run, &abort] {
        run.guardFired = true;
        abort();
    });
    guard.start(guardMs);
    run.result = exec();
    return run;
}

ProgressView::ProgressView(QWidget* progressDialog)
    : dialog(progressDialog)
{
}

QString ProgressView::title() const
{
    return dialog->findChild<QLabel*>(QStringLiteral("lbTitle"))->text();
}

QString ProgressView::text() const
{
    return dialog->findChild<QLabel*>(QStringLiteral("lbInfo"))->text();
}

QString ProgressView::textStyle() const
{
    return dialog->findChild<QLabel*>(QStringLiteral("lbInfo"))->styleSheet();
}

int ProgressView::bar() const
{
    return dialog->findChild<QProgressBar*>(QStringLiteral("pbProgress"))->value();
}

int ProgressView::barMaximum() const
{
    return dialog->findChild<QProgressBar*>(QStringLiteral("pbProgress"))->maximum();
}

QString ProgressView::percent() const
{
    return dialog->findChild<QLabel*>(QStringLiteral("lbProgress"))->text();
}

bool ProgressView::okAvailable() const
{
    return dialog->findChild<QAbstractButton*>(QStringLiteral("pbOk"))->isEnabled();
}

bool ProgressView::okShown() const
{
    return !dialog->findChild<QAbstractButton*>(QStringLiteral("pbOk"))->isHidden();
}

void forceOk(QWidget* dialog)
{
    if (auto* ok = dialog->findChild<QAbstractButton*>(QStringLiteral("pbOk"))) {
        ok->setEnabled(true);
        ok->click();
    }
}

bool clickButton(QWidget* parent, const char* objectName)
{
    auto* button = parent->findChild<QAbstractButton*>(QLatin1String(objectName));
    if (!button)
        return false;
    QTest::mouseClick(button, Qt::LeftButton);
    return true;
}

}  // namespace vexa::pc::test
