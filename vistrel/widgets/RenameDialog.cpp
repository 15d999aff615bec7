#include "vistrel/widgets/RenameDialog.h"

#include <QDialogButtonBox>
#include <QIcon>
#include <QInputDialog>
#include <QPointer>
#include <QPushButton>

QString RenameDialog::ask(const QString& name, const Fit& fit, const Look& look, QObject* owner)
{
    QInputDialog dialog;
    dialog.setStyleSheet(QLatin1String(look.styleSheet));
    dialog.setWindowFlags(look.flags);
    dialog.setWindowIcon(QIcon(QLatin1String(look.icon)));
    dialog.setWindowTitle(tr("Rename"));
    dialog.setOkButtonText(tr("OK"));
    dialog.setCancelButtonText(tr("Cancel"));
    dialog.setTextValue(name);
    const auto answerFor = [&dialog](const QString& text, bool cut) {
        dialog.setLabelText(cut ? tr("Please input name") + QLatin1Char('\n')
                                      + tr("The name was shortened to fit the button.")
                                : tr("Please input name"));
        if (auto* box = dialog.findChild<QDialogButtonBox*>()) {
            if (QPushButton* ok = box->button(QDialogButtonBox::Ok))
                ok->setEnabled(!text.trimmed().isEmpty());
        }
    };
    // Once the name was cut, what is typed after it is not taken: it would stand behind a
    // beginning it does not belong to. Taking characters away ends that.
    QString shown = name;
    bool full = false;
    QObject::connect(&dialog, &QInputDialog::textValueChanged, &dialog,
                     [&dialog, &fit, &shown, &full, answerFor](const QString& text) {
                         if (text == shown)
                             return;
                         const bool grows = text.size() > shown.size();
                         shown = full && grows ? shown : fit(text);
                         full = shown != text;
                         if (full)
                             dialog.setTextValue(shown);
                         answerFor(shown, full);
                     });
    answerFor(dialog.textValue(), false);
    const QPointer<QObject> alive(owner);
    QObject::connect(owner, &QObject::destroyed, &dialog, &QDialog::reject);
    if (dialog.exec() != QDialog::Accepted || !alive)
        return {};
    return dialog.textValue().trimmed();
}

QString RenameDialog::withoutLastCharacter(const QString& text)
{
    const int size = text.size();
    if (size == 0)
        return text;
    const bool pair = size >= 2 && text.at(size - 1).isLowSurrogate()
                      && text.at(size - 2).isHighSurrogate();
    return text.left(size - (pair ? 2 : 1));
}
