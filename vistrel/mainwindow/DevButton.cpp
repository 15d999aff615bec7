#include "vistrel/mainwindow/DevButton.h"

#include "resources/ResourceSets.h"
#include "vistrel/widgets/RenameDialog.h"

#include <QAction>
#include <QEvent>
#include <QMenu>

#include <iterator>

using vexa::pc::GlobalParams;

namespace {

const char kActionRename[] = "ActionRename";
constexpr int kNameMaxWidth = 40;
constexpr int kNameCutBytes = 5;
constexpr int kPitch = 80;

QRect& firstGeometry()
{
    static QRect geometry(20, 70, 60, 60);
    return geometry;
}

// Text, border and fill of each look, in the order of DevButton::BtnStyleSheet.
struct ButtonLook
{
    const char* text;
    const char* border;
    const char* fill;
};

constexpr ButtonLook kLooks[] = {
    {"rgb(124, 124, 124)", "rgb(50, 50, 50)", "rgb(50, 50, 50)"},
    {"rgb(255, 255, 255)", "rgb(230, 0, 51)", "rgb(221, 34, 34)"},
    {"rgb(255, 255, 255)", "rgb(124, 124, 124)", "rgb(20, 20, 20)"},
};

}  // namespace

DevButton::DevButton(int buttonIndex, QWidget* parent)
    : QPushButton(parent)
    , index(buttonIndex)
{
    vexa::pc::initResourceSets();
    setBtnStyle(BtnStyleNone);
    setFixedSize(60, 60);
    setText(QString::number(index + 1));
    setFocusPolicy(Qt::NoFocus);
    connect(this, &QPushButton::clicked, this, &DevButton::onDevBtnClicked);
    connect(this, &QWidget::customContextMenuRequested, this, &DevButton::showMenu);
    setContextMenuPolicy(Qt::CustomContextMenu);

    menu = new QMenu(this);
    menu->setStyleSheet(QStringLiteral("QMenu { color: white; background-color: rgb(30, 30, 30);"
                                       " border: 1px solid rgb(240, 240, 240); }"
                                       "QMenu::item { padding: 4px 16px; }"
                                       "QMenu::item:selected { background-color: black; }"));
    QAction* rename = menu->addAction(tr("Rename"));
    rename->setObjectName(QLatin1String(kActionRename));
    QFont font = rename->font();
    font.setPixelSize(15);
    rename->setFont(font);
    // Queued: the rename dialog runs its own loop, in which the camera may leave and take this
    // button and its menu along; the menu's own activation must be over by then.
    connect(rename, &QAction::triggered, this, &DevButton::actionRename, Qt::QueuedConnection);
    refreshGeometry();
}

QString DevButton::styleSheetOf(int style)
{
    if (style < 0 || style >= static_cast<int>(std::size(kLooks)))
        return QString();
    const ButtonLook& look = kLooks[style];
    return QStringLiteral("QPushButton { color: %1; border: 2px solid %2; border-radius: 30px;"
                          " background-color: %3; font-size: 15px; }")
        .arg(QLatin1String(look.text), QLatin1String(look.border), QLatin1String(look.fill));
}

void DevButton::setBtnStyle(int style)
{
    const QString sheet = styleSheetOf(style);
    if (!sheet.isEmpty())
        setStyleSheet(sheet);
}

void DevButton::setDevInfo(const GlobalParams::DevInfo& info)
{
    devInfo = info;
}

void DevButton::modifyIndex(int newIndex)
{
    index = newIndex;
    refreshGeometry();
}

void DevButton::setFirstGeometry(const QRect& geometry)
{
    firstGeometry() = geometry;
}

void DevButton::refreshGeometry()
{
    setGeometry(firstGeometry().translated(kPitch * index, 0));
}

QString DevButton::fittedName(const QString& name, const QFontMetrics& metrics)
{
    QString text = name;
    while (metrics.horizontalAdvance(text) > kNameMaxWidth
           && text.toLocal8Bit().size() >= kNameCutBytes)
        text = RenameDialog::withoutLastCharacter(text);
    return text;
}

void DevButton::onDevBtnClicked()
{
    setBtnStyle(bound ? BtnStyleSelected : BtnStyleNone);
    if (!selected)
        emit devBtnSelected(this);
}

void DevButton::showMenu(const QPoint& point)
{
    menu->popup(mapToGlobal(point));
}

void DevButton::actionRename()
{
    static constexpr RenameDialog::Look kLook{
        "color: rgb(200, 200, 200);background-color: rgb(20, 20, 20);",
        Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint,
        ":/source/uicomm/icon/vistrel.png"};
    ensurePolished();
    const QFontMetrics metrics = fontMetrics();
    // The button goes when its camera leaves: the dialog goes with it, and nothing of this
    // object is touched once its loop returns.
    const QString sn = devInfo.dev_sn;
    const QString name = RenameDialog::ask(
        devInfo.dev_name, [metrics](const QString& text) { return fittedName(text, metrics); },
        kLook, this);
    if (name.isEmpty() || devInfo.dev_sn != sn)
        return;
    devInfo.dev_name = name;
    setText(name);
    GlobalParams::get().setDevName(name, devInfo.dev_sn);
    emit devBtnNameChanged(this);
}

void DevButton::changeEvent(QEvent* event)
{
    if (event->type() != QEvent::LanguageChange) {
        QPushButton::changeEvent(event);
        return;
    }
    for (QAction* action : menu->actions()) {
        if (action->objectName() == QLatin1String(kActionRename))
            action->setText(tr("Rename"));
    }
}
