#include "vistrel/settings/ScreenMode.h"

#include "ui_ScreenMode.h"
#include "vistrel/widgets/PopupStyles.h"

const char* const ScreenMode::kScreenModeType[2] = {
    QT_TRANSLATE_NOOP("ScreenMode", "Landscape"),
    QT_TRANSLATE_NOOP("ScreenMode", "Portrait"),
};

ScreenMode::ScreenMode(QWidget* parent)
    : TickPopup(parent, QStringLiteral(":/source/uicomm/icon/icon_tick@2x.png"))
    , m_ui(std::make_unique<Ui::ScreenMode>())
{
    m_ui->setupUi(this);
    styleEntries({m_ui->wLandscape, m_ui->wPortrait}, PopupStyles::modeContainer(),
                 PopupStyles::modeButton(), true);
    setEntryButtons({m_ui->pbLandscape, m_ui->pbPortrait});
    initFrame();
}

ScreenMode::~ScreenMode() = default;

void ScreenMode::setScreenModeType(int type)
{
    tick(type);
}

void ScreenMode::on_pbLandscape_clicked()
{
    choose(0);
}

void ScreenMode::on_pbPortrait_clicked()
{
    choose(1);
}

void ScreenMode::announce(int value)
{
    emit screenModeChanged(value);
}

void ScreenMode::retranslate()
{
    m_ui->retranslateUi(this);
}
