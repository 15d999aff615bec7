#pragma once

#include <QWidget>

#include <memory>

namespace Ui {
class HotKeyList;
}

// A read-only window listing the application's keyboard shortcuts and what each one does.
// The settings panel owns one and shows or hides it from its hot-key help button.
class HotKeyList : public QWidget
{
    Q_OBJECT

public:
    explicit HotKeyList(QWidget* parent = nullptr);
    ~HotKeyList() override;

    // Window width for an interface language (GlobalParams::language_type): the action texts
    // take a different room in each.
    static int widthForLanguage(int languageType);

protected:
    void changeEvent(QEvent* event) override;
    // The list is taller than a 768 px screen less a title bar: it takes the room there is,
    // its table scrolling, and stays inside the screen.
    void showEvent(QShowEvent* event) override;
    // Escape closes the list, as its window's close button does.
    void keyPressEvent(QKeyEvent* event) override;

private:
    void fillTable();
    void retranslateActions();

    std::unique_ptr<Ui::HotKeyList> m_ui;
};
