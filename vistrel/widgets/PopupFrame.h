#pragma once

#include <QList>
#include <QPoint>
#include <QWidget>

// The frame shared by the settings panel's choice popups and its "more" panel: a frameless
// window of stacked 49 px entries that its owner row places beside itself, with rounded
// corners, that hides itself when the cursor leaves it anywhere but back into the owner row.
//
// The popup is its own event filter and sees its hover events (Qt::WA_Hover). Subclasses build
// their form, then call initFrame().
class PopupFrame : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kEntryHeight = 49;
    static constexpr int kCornerRadius = 10;

    ~PopupFrame() override;

    // Whether a cursor that left the popup from `oldPos` (popup coordinates) went back into the
    // owner row: through the left part of the entry level with the row, 10 px clear of that
    // entry's top and bottom. That entry is the top one, or the bottom one when the popup
    // opened upwards; `frameHeight` is the popup's height with its frame.
    static bool leavesIntoOwner(QPoint oldPos, int frameHeight, bool openedUpwards);

    bool eventFilter(QObject* watched, QEvent* event) override;

protected:
    explicit PopupFrame(QWidget* parent);

    void initFrame();
    // Gives every entry container and the button inside it their looks.
    static void styleEntries(const QList<QWidget*>& containers, const QString& containerStyle,
                             const QString& buttonStyle, bool rightToLeft);

    // Called on a language change; the default keeps the texts as they are.
    virtual void retranslate() {}

    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    // The owner placed the popup with its top above the owner row's top.
    bool openedUpwards() const;
};
