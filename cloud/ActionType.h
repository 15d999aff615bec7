#pragma once

#include <QString>

namespace vexa::pc {

// The user actions reported to the statistics server, one event each. Actions below
// ActionDividerLine are main events, the others extended events; every value, the divider and
// the end mark included, is reported under its name.
enum ActionType : int {
    ActionToSleep = 0,
    ActionToPrivacy = 1,
    ActionToWake = 2,
    ActionTrackingTapped = 3,
    ActionZooming = 4,
    ActionGimbalControl = 5,
    ActionGimbalReset = 6,
    ActionAddPresetPosition = 7,
    ActionUpdatePresetPosition = 8,
    ActionRenamePresetPosition = 9,
    ActionDeletePresetPosition = 10,
    ActionTriggerPresetPosition = 11,
    ActionSetViewMode = 12,
    ActionSetAutoFramingEnabled = 13,
    ActionSetAutoFramingMode = 14,
    ActionSetAutoFramingSize = 15,
    ActionSetCropArea = 16,
    ActionResetCropArea = 17,
    ActionSetBackgroundModeEnabled = 18,
    ActionSetBackgroundModeOption = 19,
    ActionSetBackgroundBlurLevel = 20,
    ActionSetBackgroundGreenScreenColor = 21,
    ActionSetBackgroundReplacementImageIndex = 22,
    ActionDividerLine = 23,
    ActionSetAutoSleep = 24,
    ActionSetGestureControlTargetLockEnabled = 25,
    ActionSetGestureControlZoomingEnabled = 26,
    ActionSetGestureZoomingRatio = 27,
    ActionGestureZoomingRatioSetUiOpened = 28,
    ActionSetTrackingMode = 29,
    ActionConfigureVideoOpened = 30,
    ActionConfigureVideoReset = 31,
    ActionSetAutoWhiteBalanceEnabled = 32,
    ActionSetBrightness = 33,
    ActionSetContrast = 34,
    ActionSetSaturation = 35,
    ActionSetSharpness = 36,
    ActionSetHue = 37,
    ActionSetAntiFlickerMode = 38,
    ActionSetFaceAeEnabled = 39,
    ActionSetInitBootPosition = 40,
    ActionSetNoiseCancellationEnabled = 41,
    ActionSetPresetPositionEnabled = 42,
    ActionSetHdrEnabled = 43,
    ActionSetToLandscapeMode = 44,
    ActionSetToPortraitMode = 45,
    ActionSetAutoFocusEnabled = 46,
    ActionSetManualFocusValue = 47,
    ActionSetFaceFocusEnabled = 48,
    ActionResetGimbalInit = 49,
    ActionResetGimbalZero = 50,
    ActionSetButtonWorkMode = 51,
    ActionSetButtonCustomizedDefaultState = 52,
    ActionSetButtonCustomizedClickOnce = 53,
    ActionSetButtonCustomizedClickTwice = 54,
    ActionButt = 55,
};

// What triggered an action.
enum ActionSourceType : int {
    ActionSourceMouse = 0,
    ActionSourceKey = 1,
    ActionSourceRemote = 2,
    ActionSourceDevice = 3,
    ActionSourceNone = 4,  // reported with an empty trigger
};

// The name an action is reported under; a null text for a value outside the table.
QString actionName(ActionType action);
// The name a trigger is reported under: empty for ActionSourceNone and for any value outside
// the table.
QString actionSourceName(ActionSourceType source);

}  // namespace vexa::pc
