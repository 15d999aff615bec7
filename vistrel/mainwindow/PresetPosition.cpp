#include "vistrel/mainwindow/PresetPosition.h"

#include "uvc/commands/PresetCommands.h"
#include "vistrel/mainwindow/PresetMath.h"
#include "vistrel/widgets/RenameDialog.h"

#include <QEvent>
#include <QFontMetrics>
#include <QMenu>

using vexa::pc::PresetMath;

namespace {

struct MenuEntry
{
    const char* objectName;
    const char* text;
    void (PresetPosition::*slot)();
};

// Menu actions in menu order; their texts are re-read on a language change by object name.
const MenuEntry kMenuEntries[] = {
    {"ActionUpdate", QT_TRANSLATE_NOOP("PresetPosition", "Update"), &PresetPosition::actionUpdate},
    {"ActionDelete", QT_TRANSLATE_NOOP("PresetPosition", "Delete"), &PresetPosition::actionDelete},
    {"ActionRename", QT_TRANSLATE_NOOP("PresetPosition", "Rename"), &PresetPosition::actionRename},
};

}  // namespace

PresetPosition::PresetPosition(int slotIndex, const QString& slotName, QWidget* parent)
    : QPushButton(parent)
    , index(slotIndex)
{
    name = slotName.isEmpty() ? tr("Add") : slotName;
    setText(name);
    setFocusPolicy(Qt::NoFocus);
    connect(this, &QPushButton::clicked, this, &PresetPosition::triggerPresetPosition);
    setContextMenuPolicy(Qt::CustomContextMenu);
    connect(this, &QWidget::customContextMenuRequested, this, &PresetPosition::showMenu);

    presetMenu = new QMenu(this);
    presetMenu->setStyleSheet(
        QStringLiteral("QMenu { color: white; background-color: rgb(30, 30, 30); }"
                       "QMenu::item:selected { background-color: black; }"));
    for (const MenuEntry& entry : kMenuEntries)
        addMenuAction(entry.objectName, entry.text, entry.slot);
}

PresetPosition::~PresetPosition()
{
    qDeleteAll(presetMenu->actions());
    delete presetMenu;
}

void PresetPosition::addMenuAction(const char* objectName, const char* text,
                                   void (PresetPosition::*slot)())
{
    auto* action = new QAction(tr(text), presetMenu);
    action->setObjectName(QLatin1String(objectName));
    QFont font = action->font();
    font.setPixelSize(15);
    action->setFont(font);
    connect(action, &QAction::triggered, this, slot);
    presetMenu->addAction(action);
}

void PresetPosition::reset()
{
    x = y = z = 0;
    name = tr("Add");
    zoom = 1.0;
    used = false;
}

vexa::pc::PrePosParam PresetPosition::stored() const
{
    return {x, y, z, name, zoom, used};
}

void PresetPosition::restore(const vexa::pc::PrePosParam& values)
{
    x = values.x;
    y = values.y;
    z = values.z;
    name = values.name;
    zoom = values.zoom;
    used = values.used;
    setText(used ? name : tr("Add"));
}

void PresetPosition::triggerPresetPosition()
{
    emit presetAction(used ? ActionTrigger : ActionAdd);
}

void PresetPosition::showMenu(const QPoint& point)
{
    if (used)
        presetMenu->popup(mapToGlobal(point));
}

void PresetPosition::actionDelete()
{
    emit presetAction(ActionDelete);
}

void PresetPosition::actionUpdate()
{
    emit presetAction(ActionUpdate);
}

QString PresetPosition::fitName(const QString& text, const QFontMetrics& metrics, int maxWidth)
{
    QString out = text;
    while (!out.isEmpty()
           && (metrics.horizontalAdvance(out) > maxWidth
               || out.toUtf8().size() > vexa::pc::PresetCommands::kMaxNameOnWire))
        out = RenameDialog::withoutLastCharacter(out);
    return out;
}

// The dialog runs its own loop: the window may meanwhile have filled the slot with another
// camera's preset (or none); the name then belongs to nothing.
void PresetPosition::actionRename()
{
    static constexpr RenameDialog::Look kLook{
        "color: rgb(200, 200, 200);background-color: rgb(0, 0, 0);",
        Qt::Dialog | Qt::WindowCloseButtonHint, ":/source/vistrel/icon/vuro_icon.ico"};
    const QFontMetrics metrics(font());
    const QString sn = cameraSn;
    const QString text = RenameDialog::ask(
        name, [metrics](const QString& typed) { return fitName(typed, metrics, kMaxNameWidth); },
        kLook, this);
    if (text.isEmpty() || cameraSn != sn)
        return;
    renamedFrom = name;
    name = text;
    setText(text);
    emit presetAction(ActionRename);
}

void PresetPosition::retranslateMenu()
{
    for (QAction* action : presetMenu->actions()) {
        for (const MenuEntry& entry : kMenuEntries) {
            if (action->objectName() == QLatin1String(entry.objectName))
                action->setText(tr(entry.text));
        }
    }
}

void PresetPosition::changeEvent(QEvent* event)
{
    if (event->type() != QEvent::LanguageChange) {
        QPushButton::changeEvent(event);
        return;
    }
    retranslateMenu();
    name = PresetMath::withPrefix(text(), tr("Preset Location "));
    setText(name);
}
