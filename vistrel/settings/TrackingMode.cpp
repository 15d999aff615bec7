#include "vistrel/settings/TrackingMode.h"

#include "ui_TrackingMode.h"
#include "vistrel/widgets/PopupStyles.h"

const char* const TrackingMode::kTrackingMode[3] = {
    QT_TRANSLATE_NOOP("TrackingMode", "Standard Mode"),
    QT_TRANSLATE_NOOP("TrackingMode", "Headroom Mode"),
    QT_TRANSLATE_NOOP("TrackingMode", "Motion Mode"),
};

TrackingMode::TrackingMode(QWidget* parent)
    : TickPopup(parent, QStringLiteral(":/source/vistrel/icon/btn_vistrel_cho@2x.png"))
    , m_ui(std::make_unique<Ui::TrackingMode>())
{
    m_ui->setupUi(this);
    styleEntries({m_ui->wHeadroomMode, m_ui->wStandardMode, m_ui->wMotionMode},
                 PopupStyles::modeContainer(), PopupStyles::modeButton(), true);
    setEntryButtons({m_ui->pbStandardMode, m_ui->pbHeadroomMode, m_ui->pbMotionMode});
    initFrame();
}

TrackingMode::~TrackingMode() = default;

void TrackingMode::setUiTrackingMode(int type)
{
    tick(type);
}

void TrackingMode::disableTrackingType(TrackingModeType type)
{
    if (QPushButton* button = entryButton(type)) {
        button->setIcon(QIcon());
        button->setEnabled(false);
        button->setStyleSheet(PopupStyles::disabledTrackingButton());
    }
}

void TrackingMode::enableTrackingType(TrackingModeType type)
{
    if (QPushButton* button = entryButton(type)) {
        button->setEnabled(true);
        button->setStyleSheet(PopupStyles::modeButton());
    }
}

void TrackingMode::on_pbHeadroomMode_clicked()
{
    choose(TrackingHeadroom);
}

void TrackingMode::on_pbStandardMode_clicked()
{
    choose(TrackingStandard);
}

void TrackingMode::on_pbMotionMode_clicked()
{
    choose(TrackingMotion);
}

void TrackingMode::announce(int value)
{
    emit trackingModeChanged(value);
}

void TrackingMode::retranslate()
{
    m_ui->retranslateUi(this);
}
