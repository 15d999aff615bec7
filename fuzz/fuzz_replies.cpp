// The replies of the camera's main system and upgrade program as the command groups decode
// them: the first byte picks the query, the rest answers it (see FuzzChannel).
#include "fuzz/support/FuzzChannel.h"
#include "fuzz/support/FuzzSupport.h"

#include "uvc/commands/AiGimbalCommands.h"
#include "uvc/commands/AiStatus.h"
#include "uvc/commands/CameraSettingCommands.h"
#include "uvc/commands/IdentityCommands.h"
#include "uvc/commands/PresetCommands.h"
#include "uvc/commands/UvcPreSetPosInfo.h"
#include "uvc/commands/XuSwitchCommands.h"
#include "uvc/device/CameraStatus.h"
#include "uvc/transfer/UpgradeProgramSelectors.h"
#include "uvc/transfer/UpgradeRecords.h"

#include <QJsonDocument>

#include <functional>
#include <iterator>

using namespace vexa::pc;
using namespace vexa::pc::fuzz;

namespace {

using Query = std::function<void(FuzzChannel&, FuzzInput&)>;

void statusRecord(FuzzChannel& channel, FuzzInput&)
{
    CameraStatus status;
    const int got = channel.getDataByTypeLengthSelectorUnitId(
        status.bytes, 0x81, CameraStatus::kCameraBytes, 6, channel.xuUnitId());
    if (got != CameraStatus::kCameraBytes)
        return;
    int sum = 0;
    for (int offset = -2; offset <= CameraStatus::kSize; ++offset)
        sum += status.u8(offset) + status.u16(offset) + status.s16(offset);
    (void)sum;
}

const Query kQueries[] = {
    [](FuzzChannel& c, FuzzInput&) { (void)IdentityCommands(c).getDevVersion(); },
    [](FuzzChannel& c, FuzzInput&) { (void)IdentityCommands(c).getDevUuid(); },
    [](FuzzChannel& c, FuzzInput&) { (void)IdentityCommands(c).getDevSn(); },
    [](FuzzChannel& c, FuzzInput&) {
        (void)QJsonDocument(IdentityCommands(c).getDevInfo()).toJson();
    },
    [](FuzzChannel& c, FuzzInput&) {
        AiStatus status;
        (void)AiGimbalCommands(c).aiGetAiStatus(&status, {}, nullptr, CommandTypes::GetSync);
    },
    [](FuzzChannel& c, FuzzInput&) {
        float x, y, z, zoom;
        (void)AiGimbalCommands(c).aiGetGimbalBootPos(x, y, z, zoom);
    },
    [](FuzzChannel& c, FuzzInput&) {
        int16_t x, y, z;
        (void)AiGimbalCommands(c).gimbalGetAttitudeInfo(x, y, z);
    },
    [](FuzzChannel& c, FuzzInput& in) {
        UvcPreSetPosInfo info;
        (void)PresetCommands(c).presetPositionGet(in.u8(), &info);
    },
    [](FuzzChannel& c, FuzzInput&) {
        int state = 0;
        (void)CameraSettingCommands(c).cameraGetDevRunStatus(&state, {}, nullptr,
                                                             CommandTypes::GetSync);
    },
    [](FuzzChannel& c, FuzzInput&) {
        uint8_t autoFocus = 0;
        (void)CameraSettingCommands(c).cameraGetFocusRatio(&autoFocus);
    },
    [](FuzzChannel& c, FuzzInput&) {
        bool on = false;
        XuSwitchCommands switches(c);
        (void)switches.aiGetTargetSelect(on);
        (void)switches.aiGetGestureCtrl(on);
        (void)switches.aiGetGimbalLock(on);
    },
    &statusRecord,
    [](FuzzChannel& c, FuzzInput&) {
        UpgradeFileUpState state;
        (void)UpgradeProgramSelectors(c).transFileTransStateGet(&state);
    },
    [](FuzzChannel& c, FuzzInput&) {
        UpgradeFileDownloadState state;
        if (UpgradeProgramSelectors(c).fileDownloadStateGet(&state))
            (void)state.fileName();
    },
    [](FuzzChannel& c, FuzzInput&) { (void)UpgradeProgramSelectors(c).getUpgradeProgramVer(); },
    [](FuzzChannel& c, FuzzInput&) {
        uint8_t record[60];
        UpgradeProgramSelectors selectors(c);
        (void)selectors.transFileMagicGet(record);
        (void)selectors.ugUpCmdState(record);
    },
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    initQt();
    FuzzInput input(data, size);
    const Query& query = kQueries[input.u8() % std::size(kQueries)];
    FuzzChannel channel(input);
    query(channel, input);
    return 0;
}
