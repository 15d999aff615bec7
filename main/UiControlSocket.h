#pragma once

#include <QObject>
#include <QString>

class QLocalServer;
class QLocalSocket;

// The KALVEN_TEST_UI_CONTROL local socket: lets a script outside the process act as the user
// where no display exists (offscreen, in the kernel rig's guest). One command a line, one
// answer line each (`ok ...` or `error REASON`):
//   click NAME        clicks the visible, enabled button of that object name, looked for in
//                     the active modal window first, then in every visible window
//   slide NAME VALUE  drags the visible slider of that name to VALUE and lets it go
//   choose PATH       the open file dialog takes PATH and is accepted
//   texts             the texts the visible boxes and progress dialogs show, joined by " | "
// A click or a choice runs on the next turn of the event loop, after the answer: it may open a
// modal dialog whose loop must not hold the answer back. Serves on the window's thread, whose
// modal loops keep it answering. Only the user who started the process may connect.
class UiControlSocket : public QObject
{
    Q_OBJECT

public:
    static constexpr const char* kEnv = "KALVEN_TEST_UI_CONTROL";
    static constexpr int kMaxLineLength = 1024;

    explicit UiControlSocket(QObject* parent = nullptr);

    // Listens on `name` (a path, or a name in the temporary folder); false when it cannot,
    // with the reason logged.
    bool listen(const QString& name);
    QString fullServerName() const;

    // One command line's answer.
    static QString execute(const QString& line);

private:
    void serve(QLocalSocket* socket);

    QLocalServer* m_server;
};
