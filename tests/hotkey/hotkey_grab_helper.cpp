// Usage: hotkey_grab_helper SHORTCUT
// Registers SHORTCUT (portable text, e.g. "Alt+Up") as a global hot key, prints "registered"
// or "failed ERROR" on one line, and keeps the registration until its input ends.
#include "hotkey/QHotkey.h"
#include "hotkey/QHotkeyPrivate.h"

#include <QGuiApplication>
#include <QTextStream>

#include <iostream>
#include <string>

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    if (argc != 2)
        return 2;
    vexa::pc::QHotkey hotkey(
        QKeySequence(QString::fromLocal8Bit(argv[1]), QKeySequence::PortableText), true);
    QTextStream out(stdout);
    if (hotkey.isRegistered())
        out << "registered\n";
    else
        out << "failed " << vexa::pc::QHotkeyPrivate::instance()->error << '\n';
    out.flush();
    std::string line;
    std::getline(std::cin, line);
    return 0;
}
