#pragma once

#include <QByteArray>
#include <QObject>
#include <QSharedPointer>
#include <QString>

namespace vexa::pc {
class UvcDevice;
}

// The camera a dialog's run belongs to: fixed by serial number when the run starts, so that a
// camera selected meanwhile is never acted on, and watched, so that the dialog ends its run
// when that camera leaves (`left`, once). Between runs nothing is bound. User-interface thread.
class DialogCamera : public QObject
{
    Q_OBJECT

public:
    using Camera = QSharedPointer<vexa::pc::UvcDevice>;

    explicit DialogCamera(QObject* parent = nullptr);

    void bind(const QString& sn);
    void release();
    bool isBound() const { return m_bound; }
    const QString& sn() const { return m_sn; }
    // The bound camera while it is listed; null otherwise.
    Camera find() const;
    // While bound, the bound camera (null once it left); otherwise the camera of `next`.
    Camera findOr(const QString& next) const;
    QString snOr(const QString& next) const { return m_bound ? m_sn : next; }

signals:
    void left();

private slots:
    void onDevChanged(QByteArray sn, bool present);

private:
    QString m_sn;
    bool m_bound = false;
};
