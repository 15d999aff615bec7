#pragma once

#include <QJsonObject>
#include <QList>
#include <QObject>

namespace vexa::pc::test {

// Stands in for the main window and the settings panel: records what a query job delivers to
// its slot.
class QueryReceiver : public QObject
{
    Q_OBJECT

public:
    QList<QJsonObject> results;

public slots:
    void onInfoFromServer(QJsonObject info) { results.append(info); }
};

}  // namespace vexa::pc::test
