#include "vistrel/mainwindow/PresetPosition.h"

#include "vistrel/mainwindow/PresetMath.h"

#include <QEvent>
#include <QFontMetrics>
#include <QIcon>
#include <QInputDialog>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>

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
    while (!out.isEmpty() && metrics.horizontalAdvance(out) > maxWidth)
        out.chop(1);
    return out;
}

void PresetPosition::actionRename()
{
    QInputDialog dialog;
    dialog.setWindowFlags(Qt::Dialog | Qt::WindowCloseButtonHint);
    dialog.setStyleSheet(
        QStringLiteral("color: rgb(200, 200, 200);background-color: rgb(0, 0, 0);"));
    dialog.setWindowIcon(QIcon(QStringLiteral(":/source/vistrel/icon/vuro_icon.ico")));
    dialog.setWindowTitle(tr("Rename"));
    dialog.setLabelText(tr("Please input name"));
    dialog.setOkButtonText(tr("OK"));
    dialog.setCancelButtonText(tr("Cancel"));
    dialog.setTextValue(name);
    const QFontMetrics metrics(font());
    connect(&dialog, &QInputDialog::textValueChanged, &dialog,
            [&dialog, metrics](const QString& text) {
                const QString fitted = fitName(text, metrics, kMaxNameWidth);
                if (fitted == text)
                    return;
                auto* edit = dialog.findChild<QLineEdit*>();
                const int cursor = edit ? edit->cursorPosition() : fitted.size();
                dialog.setTextValue(fitted);
                if (edit)
                    edit->setCursorPosition(qMin(cursor, fitted.size()));
            });
    // The dialog runs its own loop: the window may meanwhile have filled the slot with another
    // camera's preset (or none); the name then belongs to nothing.
    const QPointer<PresetPosition> self(this);
    const QString sn = cameraSn;
    if (dialog.exec() != QDialog::Accepted || !self || cameraSn != sn)
        return;
    const QString text = dialog.textValue();
    if (text.isEmpty())
        return;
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
