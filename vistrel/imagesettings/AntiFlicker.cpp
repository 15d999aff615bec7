#include "vistrel/imagesettings/AntiFlicker.h"

#include "ui_AntiFlicker.h"
#include "vistrel/widgets/PopupStyles.h"

const char* const AntiFlicker::kAntiFlickerType[3] = {
    QT_TRANSLATE_NOOP("AntiFlicker", "Off"),
    "50Hz",
    "60Hz",
};

AntiFlicker::AntiFlicker(QWidget* parent)
    : TickPopup(parent, QStringLiteral(":/source/uicomm/icon/icon_tick@2x.png"))
    , m_ui(std::make_unique<Ui::AntiFlicker>())
{
    m_ui->setupUi(this);
    // The container names do not follow the buttons they hold: kept as the form has them.
    styleEntries({m_ui->wAntiFlickerSixty, m_ui->wAntiFlickerFifty, m_ui->wAntiFlickerOff},
                 PopupStyles::antiFlickerContainer(), PopupStyles::modeButton(), true);
    setLayoutDirection(Qt::RightToLeft);
    setEntryButtons({m_ui->pbOff, m_ui->pbFiftyHz, m_ui->pbSixtyHz});
    initFrame();
}

AntiFlicker::~AntiFlicker() = default;

void AntiFlicker::setUiAntiFlicker(int type)
{
    tick(type);
}

void AntiFlicker::on_pbOff_clicked()
{
    choose(0);
}

void AntiFlicker::on_pbFiftyHz_clicked()
{
    choose(1);
}

void AntiFlicker::on_pbSixtyHz_clicked()
{
    choose(2);
}

void AntiFlicker::announce(int value)
{
    emit antiFlickerChanged(value);
}

void AntiFlicker::retranslate()
{
    m_ui->retranslateUi(this);
}
