#pragma once

#include "vistrel/widgets/PopupFrame.h"

#include <memory>

namespace Ui {
class Language;
}

// The interface-language popup of the settings panel. Each entry names its language in that
// language, so the entries are never translated; the popup holds no value and shows no tick.
class Language : public PopupFrame
{
    Q_OBJECT

public:
    explicit Language(QWidget* parent = nullptr);
    ~Language() override;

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
    void choose(int type);

    std::unique_ptr<Ui::Language> m_ui;
};
