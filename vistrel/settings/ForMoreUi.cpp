#include "vistrel/settings/ForMoreUi.h"

#include "ui_ForMoreUi.h"
#include "vistrel/widgets/PopupStyles.h"
#include "vistrel/widgets/SharedIcons.h"

#include <QFontMetrics>

namespace {

// The entry's left padding (20 px) and a 5 px gap.
constexpr int kHelpOffset = 25;

const QString kHelpOn = QStringLiteral(":/source/uicomm/icon/icon_question_on.png");
const QString kHelpOff = QStringLiteral(":/source/uicomm/icon/icon_question_off.png");

}  // namespace

ForMoreUi::ForMoreUi(QWidget* parent)
    : PopupFrame(parent)
    , m_ui(std::make_unique<Ui::ForMoreUi>())
{
    m_ui->setupUi(this);
    SharedIcons::prepare({kHelpOn, kHelpOff});
    styleEntries(
        {m_ui->wExportLog, m_ui->wUpgradeManual, m_ui->wFirmwareUpgrade, m_ui->wRestoreFactory},
        PopupStyles::moreContainer(), PopupStyles::textButton(), false);
    initFrame();
    placeHelpButton();
}

ForMoreUi::~ForMoreUi() = default;

void ForMoreUi::setDisplayState(bool enabled)
{
    const QString& style = enabled ? PopupStyles::textButton() : PopupStyles::disabledTextButton();
    for (QPushButton* entry :
         {m_ui->pbExportLog, m_ui->pbFirmwareUpgrade, m_ui->pbRestoreFactory}) {
        entry->setEnabled(enabled);
        entry->setStyleSheet(style);
    }
    m_ui->pbFirmwareUpgradeHelp->setEnabled(enabled);
    m_ui->pbFirmwareUpgradeHelp->setIcon(SharedIcons::of(enabled ? kHelpOn : kHelpOff));
}

void ForMoreUi::on_pbExportLog_clicked()
{
    emit exportLog();
    hide();
}

void ForMoreUi::on_pbUpgradeManual_clicked()
{
    emit upgradeManual();
    hide();
}

void ForMoreUi::on_pbFirmwareUpgrade_clicked()
{
    emit manualUpgrade();
    hide();
}

void ForMoreUi::on_pbRestoreFactory_clicked()
{
    emit restoreFactorySetting();
    hide();
}

void ForMoreUi::on_pbFirmwareUpgradeHelp_clicked()
{
    emit upgradeHelp();
    hide();
}

void ForMoreUi::retranslate()
{
    m_ui->retranslateUi(this);
    placeHelpButton();
}

void ForMoreUi::placeHelpButton()
{
    QPushButton* entry = m_ui->pbFirmwareUpgrade;
    // The panel's style sheet sets the entries' text size: measure in the font it gives.
    entry->ensurePolished();
    const int textWidth = QFontMetrics(entry->font()).horizontalAdvance(entry->text());
    m_ui->pbFirmwareUpgradeHelp->move(textWidth + kHelpOffset, m_ui->pbFirmwareUpgradeHelp->y());
}
