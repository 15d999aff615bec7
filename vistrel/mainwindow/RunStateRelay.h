#pragma once

#include <QObject>
#include <QString>

class CurrentCamera;

// The receiver of one camera's run-status answers to the main window's queries: an answer
// reaches the window only while that camera is still its current one, and is dropped when
// another camera was selected meanwhile. A child of the window, one per camera, kept for its
// later queries; answers come by slot name, queued, on the user-interface thread.
class RunStateRelay : public QObject
{
    Q_OBJECT

public:
    // The window's current camera and its onDevStatusUpdate receive the answers.
    template <class Window>
    RunStateRelay(const QString& sn, Window* window)
        : RunStateRelay(sn, window, window->camera)
    {
        connect(this, &RunStateRelay::runStateAnswered, window, &Window::onDevStatusUpdate);
    }
    // The relay dies with `owner`, which holds `current`.
    RunStateRelay(const QString& sn, QObject* owner, const CurrentCamera& current);

    const QString& sn() const { return m_sn; }

signals:
    void runStateAnswered(int dev_status);

public slots:
    void onDevStatusUpdate(int dev_status);

private:
    QString m_sn;
    const CurrentCamera& m_current;
};
