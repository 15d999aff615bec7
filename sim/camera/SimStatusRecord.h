#pragma once

#include <QByteArray>

namespace vexa::pc::sim {

class SimCameraState;

// The 60-byte status record a camera in its main system returns for GET_CUR on extension-unit
// selector 6, in the layout of its model. Multi-byte values are little-endian.
class SimStatusRecord
{
public:
    static constexpr int kSize = 60;

    static QByteArray build(const SimCameraState& state);
};

}  // namespace vexa::pc::sim
