#pragma once

#include "vistrel/widgets/TickPopup.h"

#include <memory>

namespace Ui {
class Language;
}

// The interface-language popup of the settings panel. Each entry names its language in that
// language, so the entries are never translated; the language in use carries the tick.
class Language : public TickPopup
{
    Q_OBJECT

public:
    explicit Language(QWidget* parent = nullptr);
    ~Language() override;

    // Ticks the language in use (English for a type the popup does not offer); emits nothing.
    void setLanguage(int type);

signals:
    // 0 English, 1 Simplified Chinese, 2 Traditional Chinese, 3 Japanese, 4 German, 5 Spanish.
    void languageChanged(int type);

private slots:
    void on_pbLanguageUS_clicked();
    void on_pbLanguageCN_clicked();
    void on_pbLanguageHK_clicked();
    void on_pbLanguageJP_clicked();
    void on_pbLanguageGE_clicked();
    void on_pbLanguageES_clicked();

private:
    void announce(int value) override;

    std::unique_ptr<Ui::Language> m_ui;
};
