#pragma once

#include <QCoreApplication>
#include <QString>

#include <functional>

class QObject;

// The rename dialog of the device buttons and the preset slots. What the user types is cut to
// what its button can show, and the dialog says so while the user types: the name keeps the
// longest beginning that fits, and what is typed behind it is not taken until characters are
// taken away. A name of blanks cannot be confirmed; the name confirmed is trimmed.
class RenameDialog
{
    Q_DECLARE_TR_FUNCTIONS(RenameDialog)

public:
    // How the dialog looks where it is opened from.
    struct Look
    {
        const char* styleSheet;
        Qt::WindowFlags flags;
        const char* icon;
    };

    // The longest part of a text the button can show.
    using Fit = std::function<QString(const QString&)>;

    // Runs the dialog, starting from `name`. The trimmed name the user confirmed; an empty
    // string when the user cancelled, or when `owner` was destroyed meanwhile (the dialog
    // closes with it: nothing of it may be touched then).
    static QString ask(const QString& name, const Fit& fit, const Look& look, QObject* owner);

    // `text` less its last character; a character outside the basic plane goes as a whole.
    static QString withoutLastCharacter(const QString& text);
};
