#include "vistrel/settings/Language.h"

#include "ui_Language.h"
#include "vistrel/widgets/PopupStyles.h"

Language::Language(QWidget* parent)
    : TickPopup(parent, QStringLiteral(":/source/vistrel/icon/btn_vistrel_cho@2x.png"))
    , m_ui(std::make_unique<Ui::Language>())
{
    m_ui->setupUi(this);
    styleEntries({m_ui->wLanguageUS, m_ui->wLanguageCN, m_ui->wLanguageHK, m_ui->wLanguageJP,
                  m_ui->wLanguageGE, m_ui->wLanguageES},
                 PopupStyles::modeContainer(), PopupStyles::modeButton(), true);
    setEntryButtons({m_ui->pbLanguageUS, m_ui->pbLanguageCN, m_ui->pbLanguageHK, m_ui->pbLanguageJP,
                     m_ui->pbLanguageGE, m_ui->pbLanguageES});
    initFrame();
}

Language::~Language() = default;

void Language::setLanguage(int type)
{
    // The application speaks English for a language it does not know.
    m_value = isValue(type) ? type : 0;
    tick(m_value);
}

void Language::on_pbLanguageUS_clicked()
{
    choose(0);
}

void Language::on_pbLanguageCN_clicked()
{
    choose(1);
}

void Language::on_pbLanguageHK_clicked()
{
    choose(2);
}

void Language::on_pbLanguageJP_clicked()
{
    choose(3);
}

void Language::on_pbLanguageGE_clicked()
{
    choose(4);
}

void Language::on_pbLanguageES_clicked()
{
    choose(5);
}

void Language::announce(int value)
{
    emit languageChanged(value);
}
