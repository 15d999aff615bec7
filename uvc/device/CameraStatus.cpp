#include "uvc/device/CameraStatus.h"

namespace vexa::pc {

void registerCameraStatusMetaType()
{
    qRegisterMetaType<CameraStatus>("CameraStatus");
    qRegisterMetaType<CameraStatus>("vexa::pc::CameraStatus");
}

}  // namespace vexa::pc
