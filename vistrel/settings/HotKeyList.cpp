#include "vistrel/settings/HotKeyList.h"

#include "comm/GlobalParams.h"
#include "resources/ResourceSets.h"
#include "ui_HotKeyList.h"
#include "uicomm/ScreenFit.h"
#include "vistrel/widgets/ThinScrollBar.h"

#include <QEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QScrollBar>
#include <QTableWidgetItem>

#include <algorithm>

namespace {

struct HotKeyRow
{
    const char* keys;
    const char* action;
};

// The key names are the ones of this platform's keyboard: the shortcuts are registered with
// Qt's Alt and Ctrl modifiers.
const HotKeyRow kRows[] = {
    {"Ctrl+Shift+Z", QT_TRANSLATE_NOOP("HotKeyList", "Global/Local shortcut switch")},
    {"Alt+1", QT_TRANSLATE_NOOP("HotKeyList", "Device 1")},
    {"Alt+2", QT_TRANSLATE_NOOP("HotKeyList", "Device 2")},
    {"Alt+3", QT_TRANSLATE_NOOP("HotKeyList", "Device 3")},
    {"Alt+4", QT_TRANSLATE_NOOP("HotKeyList", "Device 4")},
    {"Alt+R", QT_TRANSLATE_NOOP("HotKeyList", "Gimbal reset")},
    {"Alt+L", QT_TRANSLATE_NOOP("HotKeyList", "AI lock/unlock")},
    {"Alt+I", QT_TRANSLATE_NOOP("HotKeyList", "Zoom in")},
    {"Alt+O", QT_TRANSLATE_NOOP("HotKeyList", "Zoom out")},
    {"Alt+J", QT_TRANSLATE_NOOP("HotKeyList", "Zoom max")},
    {"Alt+K", QT_TRANSLATE_NOOP("HotKeyList", "Zoom min")},
    {"Alt+Q", QT_TRANSLATE_NOOP("HotKeyList", "Trigger preset position 1")},
    {"Alt+W", QT_TRANSLATE_NOOP("HotKeyList", "Trigger preset position 2")},
    {"Alt+E", QT_TRANSLATE_NOOP("HotKeyList", "Trigger preset position 3")},
    {"Alt+G", QT_TRANSLATE_NOOP("HotKeyList", "Activate/Deactivate Gesture Control-Locked Target")},
    {"Alt+H", QT_TRANSLATE_NOOP("HotKeyList", "Activate/Deactivate Gesture Control-Zoom")},
    {"Alt+UP", QT_TRANSLATE_NOOP("HotKeyList", "Gimbal move up")},
    {"Alt+DOWN", QT_TRANSLATE_NOOP("HotKeyList", "Gimbal move down")},
    {"Alt+LEFT", QT_TRANSLATE_NOOP("HotKeyList", "Gimbal move left")},
    {"Alt+RIGHT", QT_TRANSLATE_NOOP("HotKeyList", "Gimbal move right")},
    {"Alt+T", QT_TRANSLATE_NOOP("HotKeyList", "Device Sleep/Resume")},
};
constexpr int kRowCount = int(sizeof(kRows) / sizeof(kRows[0]));

// Widths by GlobalParams::language_type: English, Simplified and Traditional Chinese,
// Japanese, German, Spanish.
constexpr int kDesignedHeight = 750;
constexpr int kLanguageWidths[] = {700, 470, 470, 640, 610, 680};
constexpr int kOtherLanguageWidth = 470;

constexpr int kTitlePixelSize = 24;
constexpr int kTablePixelSize = 15;
constexpr int kKeyColumnWidth = 135;
constexpr int kSeparatorColumnWidth = 50;

}  // namespace

HotKeyList::HotKeyList(QWidget* parent)
    : QWidget(parent)
    , m_ui(std::make_unique<Ui::HotKeyList>())
{
    vexa::pc::initResourceSets();
    m_ui->setupUi(this);
    QFont titleFont = m_ui->lbHotkeyTitle->font();
    titleFont.setPixelSize(kTitlePixelSize);
    m_ui->lbHotkeyTitle->setFont(titleFont);
    QFont tableFont = m_ui->tbHotkeyList->font();
    tableFont.setPixelSize(kTablePixelSize);
    m_ui->tbHotkeyList->setFont(tableFont);

    QTableWidget* table = m_ui->tbHotkeyList;
    table->setSelectionMode(QAbstractItemView::NoSelection);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Fitted to a low screen, the list scrolls by a few pixels.
    ThinScrollBar::apply(table->verticalScrollBar());
    table->setColumnWidth(0, kKeyColumnWidth);
    table->setColumnWidth(1, kSeparatorColumnWidth);
    table->horizontalHeader()->setSectionResizeMode(2, QHeaderView::Stretch);
    fillTable();

    setWindowFlags(windowFlags() | Qt::Dialog);
    setWindowModality(Qt::ApplicationModal);
}

HotKeyList::~HotKeyList()
{
    if (isVisible())
        close();
}

int HotKeyList::widthForLanguage(int languageType)
{
    const int count = int(sizeof(kLanguageWidths) / sizeof(kLanguageWidths[0]));
    return languageType >= 0 && languageType < count ? kLanguageWidths[languageType]
                                                     : kOtherLanguageWidth;
}

void HotKeyList::fillTable()
{
    QTableWidget* table = m_ui->tbHotkeyList;
    table->setRowCount(kRowCount);
    for (int row = 0; row < kRowCount; ++row) {
        table->setItem(row, 0, new QTableWidgetItem(QString::fromLatin1(kRows[row].keys)));
        table->setItem(row, 1, new QTableWidgetItem(QStringLiteral("---")));
        table->setItem(row, 2, new QTableWidgetItem(tr(kRows[row].action)));
    }
}

void HotKeyList::retranslateActions()
{
    QTableWidget* table = m_ui->tbHotkeyList;
    const bool sorting = table->isSortingEnabled();
    table->setSortingEnabled(false);
    for (int row = 0; row < kRowCount; ++row)
        table->item(row, 2)->setText(tr(kRows[row].action));
    table->setSortingEnabled(sorting);
}

void HotKeyList::showEvent(QShowEvent* event)
{
    setFixedHeight(std::min(kDesignedHeight, ScreenFit::room(this).height()));
    QWidget::showEvent(event);
    ScreenFit::moveInside(this);
}

void HotKeyList::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier)
        close();
    else
        QWidget::keyPressEvent(event);
}

void HotKeyList::changeEvent(QEvent* event)
{
    if (event->type() != QEvent::LanguageChange) {
        QWidget::changeEvent(event);
        return;
    }
    m_ui->retranslateUi(this);
    retranslateActions();
    setFixedWidth(widthForLanguage(vexa::pc::GlobalParams::get().language_type));
}
