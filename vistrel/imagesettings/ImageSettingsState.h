#pragma once

namespace vexa::pc {

// What the camera image settings dialog shows as set right now. Slider values are device
// values (the value a slider's position sends).
struct ImageSettingsState
{
    bool hdr = false;
    bool autoFocus = false;
    bool autoExposure = false;
    bool autoWhiteBalance = false;
    int faceFocus = 0;    // 0 global, 1 face
    int faceAE = 0;       // 0 global, 1 face
    int antiFlicker = 0;  // 0 off, 1 50 Hz, 2 60 Hz

    int manualFocus = 0;
    int compensation = 0;
    int shutter = 0;  // exposure time, 100 us units
    int gain = 0;
    int contrast = 0;
    int saturation = 0;
    int sharpness = 0;
    int hue = 0;
};

}  // namespace vexa::pc
