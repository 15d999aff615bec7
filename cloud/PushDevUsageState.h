#pragma once

#include <QJsonObject>
#include <QRunnable>
#include <QString>

namespace vexa::pc {

// A one-shot job that posts per-camera reports to the statistics server: the main and extended
// state of one camera, built from the camera when the job runs, or one ready event body
// (devActionToServer). Callers create it with new, start it with CloudJobs::start() and keep
// no pointer: the pool deletes it after run(). Failed reports are logged and lost; with a
// placeholder statistics host nothing is built or sent.
class PushDevUsageState : public QRunnable
{
public:
    // Which report of which model, and so which path of the statistics server.
    enum DevUsageStateType : unsigned int {
        VuroMainState = 0,
        VuroExtState = 1,
        VuroMainEvent = 2,
        VuroExtEvent = 3,
        Vuro4kMainState = 4,
        Vuro4kExtState = 5,
        Vuro4kMainEvent = 6,
        Vuro4kExtEvent = 7,
        SelaMainState = 100,
        SelaExtState = 101,
        SelaMainEvent = 102,
        SelaExtEvent = 103,
        Sela4kMainState = 104,
        Sela4kExtState = 105,
        Sela4kMainEvent = 106,
        Sela4kExtEvent = 107,
        DevUsageStateNone = 108,  // no report
    };

    // The four reports of every model, in the order of their values.
    enum ReportKind : unsigned int {
        MainState = 0,
        ExtState = 1,
        MainEvent = 2,
        ExtEvent = 3,
    };

    // A type above DevUsageStateNone is a set of these flags: the state reports to build.
    static constexpr unsigned int kMainStateFlag = 0x10000;
    static constexpr unsigned int kExtStateFlag = 0x20000;

    PushDevUsageState();
    // The state reports selected by `flags` of the camera with serial number `sn`.
    PushDevUsageState(QString sn, unsigned int flags);
    // A ready body of the camera named by its "sn".
    PushDevUsageState(QJsonObject body, DevUsageStateType type);

    void run() override;

    // One exchange of the body to the path of `reportType`; nothing when there is no URL or
    // no body.
    void pushInfoToServer(DevUsageStateType reportType);
    // The full URL of `reportType`; empty when the camera is not listed or the type has no path.
    QString getUrl(DevUsageStateType reportType) const;

    // "dev/<model>/<report>/submit", or a null text for a type without a path.
    static QString pathOf(DevUsageStateType reportType);
    // The report of `kind` for a camera of `productType` (UvcDevice::getProductType());
    // DevUsageStateNone for a product that is not one of the four models.
    static DevUsageStateType typeFor(int productType, ReportKind kind);

private:
    QString sn;
    QJsonObject body;
    unsigned int type;
};

}  // namespace vexa::pc
