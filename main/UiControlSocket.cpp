#include "main/UiControlSocket.h"

#include "sim/control/SimControlServer.h"

#include <QAbstractButton>
#include <QAbstractSlider>
#include <QApplication>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QLocalServer>
#include <QLocalSocket>
#include <QTimer>
#include <QtDebug>

namespace {

// The labels that carry a box's message: lbContent in message boxes, lbInfo in progress
// dialogs.
const char* const kTextLabels[] = {"lbContent", "lbInfo"};

QList<QWidget*> visibleWindows()
{
    QList<QWidget*> windows;
    if (QWidget* modal = QApplication::activeModalWidget())
        windows.append(modal);
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (widget->isVisible() && !windows.contains(widget))
            windows.append(widget);
    }
    return windows;
}

template <typename Widget>
Widget* findVisible(const QString& name)
{
    for (QWidget* window : visibleWindows()) {
        for (Widget* widget : window->findChildren<Widget*>(name)) {
            if (widget->isVisible() && widget->isEnabled())
                return widget;
        }
    }
    return nullptr;
}

QString click(const QStringList& words)
{
    if (words.size() != 2)
        return QStringLiteral("error usage: click NAME");
    QAbstractButton* button = findVisible<QAbstractButton>(words.at(1));
    if (!button)
        return QStringLiteral("error no visible button %1").arg(words.at(1));
    QTimer::singleShot(0, button, &QAbstractButton::click);
    return QStringLiteral("ok");
}

QString slide(const QStringList& words)
{
    bool number = false;
    const int value = words.size() == 3 ? words.at(2).toInt(&number) : 0;
    if (!number)
        return QStringLiteral("error usage: slide NAME VALUE");
    QAbstractSlider* slider = findVisible<QAbstractSlider>(words.at(1));
    if (!slider)
        return QStringLiteral("error no visible slider %1").arg(words.at(1));
    if (value < slider->minimum() || value > slider->maximum())
        return QStringLiteral("error %1 outside %2..%3")
            .arg(value)
            .arg(slider->minimum())
            .arg(slider->maximum());
    // As a mouse drag: pressed, moved, released.
    slider->setSliderDown(true);
    slider->setSliderPosition(value);
    slider->setSliderDown(false);
    return QStringLiteral("ok");
}

QString choose(const QString& line)
{
    const QString path = line.section(QLatin1Char(' '), 1).trimmed();
    if (path.isEmpty())
        return QStringLiteral("error usage: choose PATH");
    QFileDialog* dialog = nullptr;
    for (QWidget* window : visibleWindows()) {
        if ((dialog = qobject_cast<QFileDialog*>(window)))
            break;
    }
    if (!dialog)
        return QStringLiteral("error no file dialog open");
    QTimer::singleShot(0, dialog, [dialog, path] {
        // Typed as a whole path: the dialog's file list fills in the background.
        if (auto* edit = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
            edit->setText(path);
        else
            dialog->selectFile(path);
        QMetaObject::invokeMethod(dialog, "accept");
    });
    return QStringLiteral("ok");
}

QString texts()
{
    QStringList shown;
    for (QWidget* window : visibleWindows()) {
        for (const char* name : kTextLabels) {
            for (const QLabel* label : window->findChildren<QLabel*>(QLatin1String(name))) {
                // A box with a parent is found under that parent's window too: taken once.
                if (label->isVisible() && label->window() == window && !label->text().isEmpty())
                    shown.append(label->text().simplified());
            }
        }
    }
    return (QStringLiteral("ok ") + shown.join(QLatin1String(" | "))).trimmed();
}

}  // namespace

UiControlSocket::UiControlSocket(QObject* parent)
    : QObject(parent)
    , m_server(new QLocalServer(this))
{
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
}

bool UiControlSocket::listen(const QString& name)
{
    QString problem;
    if (!vexa::pc::sim::SimControlServer::clearSocketPath(name, problem)
        || !m_server->listen(name)) {
        if (problem.isEmpty())
            problem = m_server->errorString();
        qWarning().noquote() << "Interface control socket" << name << "failed:" << problem;
        return false;
    }
    connect(m_server, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket* socket = m_server->nextPendingConnection()) {
            connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
            connect(socket, &QLocalSocket::readyRead, socket, [this, socket] { serve(socket); });
        }
    });
    qInfo().noquote() << "Interface control socket listening on" << fullServerName();
    return true;
}

QString UiControlSocket::fullServerName() const
{
    return m_server->fullServerName();
}

QString UiControlSocket::execute(const QString& line)
{
    const QStringList words = line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    const QString verb = words.value(0);
    if (verb == QLatin1String("click"))
        return click(words);
    if (verb == QLatin1String("slide"))
        return slide(words);
    if (verb == QLatin1String("choose"))
        return choose(line.trimmed());
    if (verb == QLatin1String("texts") && words.size() == 1)
        return texts();
    return QStringLiteral("error unknown command; known: click, slide, choose, texts");
}

// Answers go out before serve() returns: a client that half-closes its side after its command
// makes the socket close on the next read, and whatever is still queued then is lost.
void UiControlSocket::serve(QLocalSocket* socket)
{
    auto answer = [socket](const QByteArray& line) {
        socket->write(line + '\n');
        socket->flush();
    };
    auto refuse = [socket, &answer] {
        answer("error line too long");
        socket->disconnectFromServer();
    };
    while (socket->canReadLine()) {
        const QByteArray line = socket->readLine(kMaxLineLength + 2);
        if (!line.endsWith('\n'))
            return refuse();
        answer(execute(QString::fromUtf8(line).trimmed()).toUtf8());
    }
    if (socket->bytesAvailable() > kMaxLineLength)
        refuse();
}
