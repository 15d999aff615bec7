#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

class MainUserUi;

// The receiver of one camera's run-status answers to the main window's queries: an answer
// reaches the window only while that camera is still its current one, and is dropped when
// another camera was selected meanwhile. A child of the window, one per camera, kept for its
// later queries; answers come by slot name, queued, on the user-interface thread.
class RunStateRelay : public QObject
{
    Q_OBJECT

public:
    RunStateRelay(const QString& sn, MainUserUi* window);

    const QString& sn() const { return m_sn; }

public slots:
    void onDevStatusUpdate(int dev_status);

private:
    QString m_sn;
    QPointer<MainUserUi> m_window;
};
