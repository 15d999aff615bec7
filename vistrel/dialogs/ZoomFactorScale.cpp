#include "vistrel/dialogs/ZoomFactorScale.h"

#include "cloud/CloudJobs.h"
#include "cloud/PushToServer.h"
#include "uvc/device/StatusFields.h"
#include "uvc/device/UvcDevice.h"

#include <QJsonObject>

#include <cmath>
#include <limits>

namespace vexa::pc {

namespace {

constexpr int kPreviewSpeed = 100;
constexpr int kAbsoluteZoom = 0;

}  // namespace

int ZoomFactorScale::spread(bool is4K, bool portrait)
{
    if (!is4K)
        return 1;
    return portrait ? 2 : 3;
}

double ZoomFactorScale::shownFactor(double ratio, bool is4K, bool portrait)
{
    return 1.0 + spread(is4K, portrait) * (ratio - 1.0);
}

double ZoomFactorScale::ratioOf(double factor, bool is4K, bool portrait)
{
    const int s = spread(is4K, portrait);
    // Written so that NaN fails the test too.
    if (!(factor >= 1.0 && factor <= 1.0 + s))
        return std::numeric_limits<double>::quiet_NaN();
    return (factor - 1.0) / s + 1.0;
}

int ZoomFactorScale::positionOf(double ratio)
{
    return static_cast<int>(std::lround((ratio - 1.0) * 100.0));
}

QString ZoomFactorScale::label(double factor)
{
    return QString::number(factor, 'g', 3) + QLatin1Char('x');
}

bool ZoomFactorScale::portrait(UvcDevice& camera)
{
    return StatusFields::ofProduct(camera.lastCameraStatus(), camera.getProductType()).screenMode()
           != 0;
}

void ZoomFactorScale::preview(UvcDevice& camera, double ratio)
{
    camera.cameraSetZoomRatio(ratio, kPreviewSpeed, kAbsoluteZoom);
}

void ZoomFactorScale::countFunction(UvcDevice& camera, const QString& function)
{
    QJsonObject body = camera.getDevInfoForServer();
    body.insert(QStringLiteral("actype"), function);
    vexa::pc::CloudJobs::start(new PushToServer(body, PushToServer::PushFunctionCount));
}

}  // namespace vexa::pc
