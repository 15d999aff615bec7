<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US" sourcelanguage="en_US">
<context>
    <name>AntiFlicker</name>
    <message>
        <source>Anti-Flicker</source>
        <translation>Anti-Flicker</translation>
    </message>
    <message>
        <source>Off</source>
        <translation>Off</translation>
    </message>
</context>
<context>
    <name>CamSettings</name>
    <message>
        <source>Camera Setting</source>
        <translation>Camera Setting</translation>
    </message>
    <message>
        <source>HDR</source>
        <translation>HDR</translation>
    </message>
    <message>
        <source>Focus</source>
        <translation>Focus</translation>
    </message>
    <message>
        <source>Auto</source>
        <translation>Auto</translation>
    </message>
    <message>
        <source>Auto Focus Mode</source>
        <translation>Auto Focus Mode</translation>
    </message>
    <message>
        <source>Global</source>
        <translation>Global</translation>
    </message>
    <message>
        <source>Face</source>
        <translation>Face</translation>
    </message>
    <message>
        <source>Manual Focus</source>
        <translation>Manual Focus</translation>
    </message>
    <message>
        <source>Exposure</source>
        <translation>Exposure</translation>
    </message>
    <message>
        <source>Auto Exposure Mode</source>
        <translation>Auto Exposure Mode</translation>
    </message>
    <message>
        <source>Compensation</source>
        <translation>Compensation</translation>
    </message>
    <message>
        <source>Shutter Speed</source>
        <translation>Shutter Speed</translation>
    </message>
    <message>
        <source>ISO</source>
        <translation>ISO</translation>
    </message>
    <message>
        <source>Anti-Flicker</source>
        <translation>Anti-Flicker</translation>
    </message>
    <message>
        <source>Off</source>
        <translation>Off</translation>
    </message>
    <message>
        <source>White Balance</source>
        <translation>White Balance</translation>
    </message>
    <message>
        <source>Color Temperature</source>
        <translation>Color Temperature</translation>
    </message>
    <message>
        <source>Image</source>
        <translation>Image</translation>
    </message>
    <message>
        <source>Contrast</source>
        <translation>Contrast</translation>
    </message>
    <message>
        <source>Saturation</source>
        <translation>Saturation</translation>
    </message>
    <message>
        <source>Sharpness</source>
        <translation>Sharpness</translation>
    </message>
    <message>
        <source>Hue</source>
        <translation>Hue</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>Done</source>
        <translation>Done</translation>
    </message>
</context>
<context>
    <name>DevButton</name>
    <message>
        <source>Rename</source>
        <translation>Rename</translation>
    </message>
</context>
<context>
    <name>DevSleep</name>
    <message>
        <source>Device Sleep</source>
        <translation>Device Sleep</translation>
    </message>
    <message>
        <source>Device is sleeping</source>
        <translation>Device is sleeping</translation>
    </message>
    <message>
        <source>Resume</source>
        <translation>Resume</translation>
    </message>
    <message>
        <source>Connect</source>
        <translation>Connect</translation>
    </message>
</context>
<context>
    <name>DownloadProgress</name>
    <message>
        <source>Downloading Firmware</source>
        <translation>Downloading Firmware</translation>
    </message>
    <message>
        <source>Download error!</source>
        <translation>Download error!</translation>
    </message>
    <message>
        <source>0MB/s - %1MB, total %2MB</source>
        <translation>0MB/s - %1MB, total %2MB</translation>
    </message>
    <message>
        <source>0MB/s - 0MB, total %1MB</source>
        <translation>0MB/s - 0MB, total %1MB</translation>
    </message>
    <message>
        <source>%1MB/s - %2MB, total %3MB</source>
        <translation>%1MB/s - %2MB, total %3MB</translation>
    </message>
    <message>
        <source>Download timeout, please try again later!</source>
        <translation>Download timeout, please try again later!</translation>
    </message>
</context>
<context>
    <name>ForMoreUi</name>
    <message>
        <source>More</source>
        <translation>More</translation>
    </message>
    <message>
        <source>Export Log</source>
        <translation>Export Log</translation>
    </message>
    <message>
        <source>Upgrade Manual</source>
        <translation>Upgrade Manual</translation>
    </message>
    <message>
        <source>Firmware Upgrade</source>
        <translation>Firmware Upgrade</translation>
    </message>
    <message>
        <source>Restore Factory Settings</source>
        <translation>Restore Factory Settings</translation>
    </message>
</context>
<context>
    <name>GimbalCtrlPanel</name>
    <message>
        <source>Initial Position</source>
        <translation>Initial Position</translation>
    </message>
    <message>
        <source>Gimbal Initial Position</source>
        <translation>Gimbal Initial Position</translation>
    </message>
    <message>
        <source>Zero</source>
        <translation>Zero</translation>
    </message>
    <message>
        <source>Zoom Initial Position</source>
        <translation>Zoom Initial Position</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>Done</source>
        <translation>Done</translation>
    </message>
    <message>
        <source>Tips</source>
        <translation>Tips</translation>
    </message>
    <message>
        <source>Zero: Reset the gimbal to the center position

Initial: Reset the gimbal to the initial position</source>
        <translation>Zero: Reset the gimbal to the center position

Initial: Reset the gimbal to the initial position</translation>
    </message>
    <message>
        <source>Yes</source>
        <translation>Yes</translation>
    </message>
    <message>
        <source>The current pitch axis is at </source>
        <translation>The current pitch axis is at </translation>
    </message>
    <message>
        <source>The current pan axis is at </source>
        <translation>The current pan axis is at </translation>
    </message>
    <message>
        <source>° and the initial addition is failed, which is beyond the recommended range. Please add a initial position within ±130° of the pan axis and ±60° of the pitch axis.</source>
        <translation>° and the initial addition is failed, which is beyond the recommended range. Please add a initial position within ±130° of the pan axis and ±60° of the pitch axis.</translation>
    </message>
</context>
<context>
    <name>GlobalParams</name>
    <message>
        <source>Preset Location </source>
        <translation>Preset Location </translation>
    </message>
</context>
<context>
    <name>HotKeyList</name>
    <message>
        <source>Hotkeys List</source>
        <translation>Hotkeys List</translation>
    </message>
    <message>
        <source>Global/Local shortcut switch</source>
        <translation>Global/Local shortcut switch</translation>
    </message>
    <message>
        <source>Device 1</source>
        <translation>Device 1</translation>
    </message>
    <message>
        <source>Device 2</source>
        <translation>Device 2</translation>
    </message>
    <message>
        <source>Device 3</source>
        <translation>Device 3</translation>
    </message>
    <message>
        <source>Device 4</source>
        <translation>Device 4</translation>
    </message>
    <message>
        <source>Gimbal reset</source>
        <translation>Gimbal reset</translation>
    </message>
    <message>
        <source>AI lock/unlock</source>
        <translation>AI lock/unlock</translation>
    </message>
    <message>
        <source>Zoom in</source>
        <translation>Zoom in</translation>
    </message>
    <message>
        <source>Zoom out</source>
        <translation>Zoom out</translation>
    </message>
    <message>
        <source>Zoom max</source>
        <translation>Zoom max</translation>
    </message>
    <message>
        <source>Zoom min</source>
        <translation>Zoom min</translation>
    </message>
    <message>
        <source>Trigger preset position 1</source>
        <translation>Trigger preset position 1</translation>
    </message>
    <message>
        <source>Trigger preset position 2</source>
        <translation>Trigger preset position 2</translation>
    </message>
    <message>
        <source>Trigger preset position 3</source>
        <translation>Trigger preset position 3</translation>
    </message>
    <message>
        <source>Gimbal move up</source>
        <translation>Gimbal move up</translation>
    </message>
    <message>
        <source>Gimbal move down</source>
        <translation>Gimbal move down</translation>
    </message>
    <message>
        <source>Gimbal move left</source>
        <translation>Gimbal move left</translation>
    </message>
    <message>
        <source>Gimbal move right</source>
        <translation>Gimbal move right</translation>
    </message>
    <message>
        <source>Device Sleep/Resume</source>
        <translation>Device Sleep/Resume</translation>
    </message>
    <message>
        <source>Activate/Deactivate Gesture Control-Locked Target</source>
        <translation>Activate/Deactivate Gesture Control-Locked Target</translation>
    </message>
    <message>
        <source>Activate/Deactivate Gesture Control-Zoom</source>
        <translation>Activate/Deactivate Gesture Control-Zoom</translation>
    </message>
</context>
<context>
    <name>Language</name>
    <message>
        <source>Language</source>
        <translation>Language</translation>
    </message>
</context>
<context>
    <name>MainUserUi</name>
    <message>
        <source>Connect</source>
        <translation>Connect</translation>
    </message>
    <message>
        <source>Smart Shooting</source>
        <translation>Smart Shooting</translation>
    </message>
    <message>
        <source>Device Status</source>
        <translation>Device Status</translation>
    </message>
    <message>
        <source>Gimbal Control</source>
        <translation>Gimbal Control</translation>
    </message>
    <message>
        <source>1.0x</source>
        <translation>1.0x</translation>
    </message>
    <message>
        <source>Zoom</source>
        <translation>Zoom</translation>
    </message>
    <message>
        <source>AI Tracking</source>
        <translation>AI Tracking</translation>
    </message>
    <message>
        <source>Gimbal Reset</source>
        <translation>Gimbal Reset</translation>
    </message>
    <message>
        <source>Sleep</source>
        <translation>Sleep</translation>
    </message>
    <message>
        <source>Tap Lock</source>
        <translation>Tap Lock</translation>
    </message>
    <message>
        <source>Reset</source>
        <translation>Reset</translation>
    </message>
    <message>
        <source>Preset Position</source>
        <translation>Preset Position</translation>
    </message>
    <message>
        <source>Add</source>
        <translation>Add</translation>
    </message>
    <message>
        <source>None</source>
        <translation>None</translation>
    </message>
    <message>
        <source>Tap Unlock</source>
        <translation>Tap Unlock</translation>
    </message>
    <message>
        <source>Tips</source>
        <translation>Tips</translation>
    </message>
    <message>
        <source>Please upgrade to the v</source>
        <translation>Please upgrade to the v</translation>
    </message>
    <message>
        <source> or higher for new features with your Vistrel.</source>
        <translation> or higher for new features with your Vistrel.</translation>
    </message>
    <message>
        <source>Preset Location </source>
        <translation>Preset Location </translation>
    </message>
    <message>
        <source>Please make sure that you close all applications that may use KALVEN Vuro or Vuro 4K during the upgrade, such as OBS Studio, Zoom, Skype, and Google Meet, etc.</source>
        <translation>Please make sure that you close all applications that may use KALVEN Vuro or Vuro 4K during the upgrade, such as OBS Studio, Zoom, Skype, and Google Meet, etc.</translation>
    </message>
    <message>
        <source>Yes</source>
        <translation>Yes</translation>
    </message>
    <message>
        <source>No Device Connected</source>
        <translation>No Device Connected</translation>
    </message>
    <message>
        <source>Please insert device first and try again!</source>
        <translation>Please insert device first and try again!</translation>
    </message>
    <message>
        <source>Firmware upgrade info</source>
        <translation>Firmware upgrade info</translation>
    </message>
    <message>
        <source>Downloading Firmware</source>
        <translation>Downloading Firmware</translation>
    </message>
    <message>
        <source>Choose Firmware</source>
        <translation>Choose Firmware</translation>
    </message>
    <message>
        <source>Firmware Invalid</source>
        <translation>Firmware Invalid</translation>
    </message>
    <message>
        <source>Please select valid firmware package and try again!</source>
        <translation>Please select valid firmware package and try again!</translation>
    </message>
    <message>
        <source>Software upgrade info</source>
        <translation>Software upgrade info</translation>
    </message>
    <message>
        <source>New software is available: </source>
        <translation>New software is available: </translation>
    </message>
    <message>
        <source>!</source>
        <translation>!</translation>
    </message>
    <message>
        <source>Choose Storage Path</source>
        <translation>Choose Storage Path</translation>
    </message>
    <message>
        <source>Downloading Software</source>
        <translation>Downloading Software</translation>
    </message>
    <message>
        <source>Extracting Log</source>
        <translation>Extracting Log</translation>
    </message>
    <message>
        <source>Please wait and keep the device connected!</source>
        <translation>Please wait and keep the device connected!</translation>
    </message>
    <message>
        <source>Please make sure that you close all applications that may use KALVEN Vuro or Vuro 4K during the log export, such as OBS Studio, Zoom, Skype, and Google Meet, etc.</source>
        <translation>Please make sure that you close all applications that may use KALVEN Vuro or Vuro 4K during the log export, such as OBS Studio, Zoom, Skype, and Google Meet, etc.</translation>
    </message>
    <message>
        <source>Extract the log file successfully!</source>
        <translation>Extract the log file successfully!</translation>
    </message>
    <message>
        <source>Extract log failed, please try again later!</source>
        <translation>Extract log failed, please try again later!</translation>
    </message>
    <message>
        <source>Extract the log file successfully and device will reboot now!</source>
        <translation>Extract the log file successfully and device will reboot now!</translation>
    </message>
    <message>
        <source>Restore Factory Settings</source>
        <translation>Restore Factory Settings</translation>
    </message>
    <message>
        <source>Do you want to reset all settings immediately?</source>
        <translation>Do you want to reset all settings immediately?</translation>
    </message>
    <message>
        <source>Device is restoring the factory settings, please waiting...</source>
        <translation>Device is restoring the factory settings, please waiting...</translation>
    </message>
    <message>
        <source>Factory reset successfully!</source>
        <translation>Factory reset successfully!</translation>
    </message>
    <message>
        <source>Please add the preset position among ±130° on the pan axis and ±60° on the pitch axis, otherwise the operation will fail.</source>
        <translation>Please add the preset position among ±130° on the pan axis and ±60° on the pitch axis, otherwise the operation will fail.</translation>
    </message>
    <message>
        <source>° and the preset addition is failed, which is beyond the recommended range. Please add a preset position within ±130° of the pan axis and ±60° of the pitch axis.</source>
        <translation>° and the preset addition is failed, which is beyond the recommended range. Please add a preset position within ±130° of the pan axis and ±60° of the pitch axis.</translation>
    </message>
    <message>
        <source>The current pitch axis is at </source>
        <translation>The current pitch axis is at </translation>
    </message>
    <message>
        <source>The current pan axis is at </source>
        <translation>The current pan axis is at </translation>
    </message>
    <message>
        <source>Verifying the firmware package, please wait...</source>
        <translation>Verifying the firmware package, please wait...</translation>
    </message>
    <message>
        <source>Factory reset failed, please try again later!</source>
        <translation>Factory reset failed, please try again later!</translation>
    </message>
    <message>
        <source>Saved as %1 in the folder %2.</source>
        <translation>Saved as %1 in the folder %2.</translation>
    </message>
</context>
<context>
    <name>MsgInfoUi</name>
    <message>
        <source>Message</source>
        <translation>Message</translation>
    </message>
    <message>
        <source>No</source>
        <translation>No</translation>
    </message>
    <message>
        <source>Yes</source>
        <translation>Yes</translation>
    </message>
</context>
<context>
    <name>MsgProgressUi</name>
    <message>
        <source>Progress</source>
        <translation>Progress</translation>
    </message>
    <message>
        <source>Downloading firmware</source>
        <translation>Downloading firmware</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Progress info</source>
        <translation>Progress info</translation>
    </message>
</context>
<context>
    <name>NotResponding</name>
    <message>
        <source>Device not responding</source>
        <translation>Device not responding</translation>
    </message>
    <message>
        <source>The device did not answer. Please check its connection and try again.</source>
        <translation>The device did not answer. Please check its connection and try again.</translation>
    </message>
</context>
<context>
    <name>PresetPosition</name>
    <message>
        <source>Update</source>
        <translation>Update</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Delete</translation>
    </message>
    <message>
        <source>Rename</source>
        <translation>Rename</translation>
    </message>
    <message>
        <source>Add</source>
        <translation>Add</translation>
    </message>
    <message>
        <source>Preset Location </source>
        <translation>Preset Location </translation>
    </message>
</context>
<context>
    <name>QHotkey</name>
    <message>
        <source>Failed to register %1. Error: %2</source>
        <translation>Failed to register %1. Error: %2</translation>
    </message>
    <message>
        <source>Failed to unregister %1. Error: %2</source>
        <translation>Failed to unregister %1. Error: %2</translation>
    </message>
</context>
<context>
    <name>RenameDialog</name>
    <message>
        <source>Rename</source>
        <translation>Rename</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>Please input name</source>
        <translation>Please input name</translation>
    </message>
    <message>
        <source>The name was shortened to fit the button.</source>
        <translation>The name was shortened to fit the button.</translation>
    </message>
</context>
<context>
    <name>ScreenMode</name>
    <message>
        <source>Screen Mode</source>
        <translation>Screen Mode</translation>
    </message>
    <message>
        <source>Landscape</source>
        <translation>Landscape</translation>
    </message>
    <message>
        <source>Portrait</source>
        <translation>Portrait</translation>
    </message>
</context>
<context>
    <name>SystemSettingUi</name>
    <message>
        <source>System Setting</source>
        <translation>System Setting</translation>
    </message>
    <message>
        <source>Software Version</source>
        <translation>Software Version</translation>
    </message>
    <message>
        <source>Update</source>
        <translation>Update</translation>
    </message>
    <message>
        <source>Firmware Version</source>
        <translation>Firmware Version</translation>
    </message>
    <message>
        <source>Device Auto Sleep</source>
        <translation>Device Auto Sleep</translation>
    </message>
    <message>
        <source>The device will automatically enter the sleep state after not working for the follow time </source>
        <translation>The device will automatically enter the sleep state after not working for the follow time </translation>
    </message>
    <message>
        <source>30 s</source>
        <translation>30 s</translation>
    </message>
    <message>
        <source>2 min</source>
        <translation>2 min</translation>
    </message>
    <message>
        <source>10 min</source>
        <translation>10 min</translation>
    </message>
    <message>
        <source>Gesture Control-Locked Target</source>
        <translation>Gesture Control-Locked Target</translation>
    </message>
    <message>
        <source>Gesture Control-Zoom</source>
        <translation>Gesture Control-Zoom</translation>
    </message>
    <message>
        <source>Gesture Control-Zoom Factor</source>
        <translation>Gesture Control-Zoom Factor</translation>
    </message>
    <message>
        <source>Tracking Mode</source>
        <translation>Tracking Mode</translation>
    </message>
    <message>
        <source>Standard Mode</source>
        <translation>Standard Mode</translation>
    </message>
    <message>
        <source>Camera Setting</source>
        <translation>Camera Setting</translation>
    </message>
    <message>
        <source>Screen Mode</source>
        <translation>Screen Mode</translation>
    </message>
    <message>
        <source>Landscape</source>
        <translation>Landscape</translation>
    </message>
    <message>
        <source>Initial Position</source>
        <translation>Initial Position</translation>
    </message>
    <message>
        <source>Noise Reduction</source>
        <translation>Noise Reduction</translation>
    </message>
    <message>
        <source>Portrait Mode</source>
        <translation>Portrait Mode</translation>
    </message>
    <message>
        <source>Global Hotkeys</source>
        <translation>Global Hotkeys</translation>
    </message>
    <message>
        <source>Remote Controller</source>
        <translation>Remote Controller</translation>
    </message>
    <message>
        <source>Language</source>
        <translation>Language</translation>
    </message>
    <message>
        <source>English</source>
        <translation>English</translation>
    </message>
    <message>
        <source>More</source>
        <translation>More</translation>
    </message>
    <message>
        <source>Headroom Mode</source>
        <translation>Headroom Mode</translation>
    </message>
    <message>
        <source>Motion Mode</source>
        <translation>Motion Mode</translation>
    </message>
    <message>
        <source>Portrait</source>
        <translation>Portrait</translation>
    </message>
    <message>
        <source>Tips</source>
        <translation>Tips</translation>
    </message>
    <message>
        <source>The device will automatically reboot to switch to the specified mode.</source>
        <translation>The device will automatically reboot to switch to the specified mode.</translation>
    </message>
    <message>
        <source>Yes</source>
        <translation>Yes</translation>
    </message>
    <message>
        <source>No</source>
        <translation>No</translation>
    </message>
    <message>
        <source>The device will reboot after switching the screen mode.

In portrait mode: 
The device can support 1x-3x zoom range.
</source>
        <translation>The device will reboot after switching the screen mode.

In portrait mode: 
The device can support 1x-3x zoom range.
</translation>
    </message>
    <message>
        <source>
Supported software in portrait mode:
- Zoom
- Twitch
- Nimo TV
- DingTalk
- OBS Studio
- Google Meet
- VooV Meeting
- WeChat Channels
- TikTok Live Studio
</source>
        <translation>
Supported software in portrait mode:
- Zoom
- Twitch
- Nimo TV
- DingTalk
- OBS Studio
- Google Meet
- VooV Meeting
- WeChat Channels
- TikTok Live Studio
</translation>
    </message>
    <message>
        <source>Please make sure that you close all applications that may use KALVEN Vuro or Vuro 4K during the upgrade, such as OBS Studio, Zoom, Skype, and Google Meet, etc.</source>
        <translation>Please make sure that you close all applications that may use KALVEN Vuro or Vuro 4K during the upgrade, such as OBS Studio, Zoom, Skype, and Google Meet, etc.</translation>
    </message>
    <message>
        <source>Only compatible with 「KALVEN Vuro Remote Controller」! To purchase it, please go to </source>
        <translation>Only compatible with 「KALVEN Vuro Remote Controller」! To purchase it, please go to </translation>
    </message>
    <message>
        <source>The remote control keys may conflict with some software shortcuts keys. In case of conflict, please turn off or change other software shortcuts keys.
</source>
        <translation>The remote control keys may conflict with some software shortcuts keys. In case of conflict, please turn off or change other software shortcuts keys.
</translation>
    </message>
    <message>
        <source>For example, the「Screen Rotation」shortcut key for「Intel ® Graphics Control Centre」</source>
        <translation>For example, the「Screen Rotation」shortcut key for「Intel ® Graphics Control Centre」</translation>
    </message>
    <message>
        <source>When using the remote control, some keys on the computer may not work properly. Do you want to continue using the remote control?</source>
        <translation>When using the remote control, some keys on the computer may not work properly. Do you want to continue using the remote control?</translation>
    </message>
    <message>
        <source>On Linux the device leaves and comes back when it reboots: applications showing its video need to open it again.
</source>
        <translation>On Linux the device leaves and comes back when it reboots: applications showing its video need to open it again.
</translation>
    </message>
</context>
<context>
    <name>TrackingMode</name>
    <message>
        <source>Tracking Mode</source>
        <translation>Tracking Mode</translation>
    </message>
    <message>
        <source>Headroom Mode</source>
        <translation>Headroom Mode</translation>
    </message>
    <message>
        <source>Standard Mode</source>
        <translation>Standard Mode</translation>
    </message>
    <message>
        <source>Motion Mode</source>
        <translation>Motion Mode</translation>
    </message>
</context>
<context>
    <name>UpgradeProgress</name>
    <message>
        <source>Start to upgrade. Please do not disconnect!</source>
        <translation>Start to upgrade. Please do not disconnect!</translation>
    </message>
    <message>
        <source>Warning: Do not disconnect the device during upgrade, otherwise the device will crash!</source>
        <translation>Warning: Do not disconnect the device during upgrade, otherwise the device will crash!</translation>
    </message>
    <message>
        <source>Upgrade successfully!</source>
        <translation>Upgrade successfully!</translation>
    </message>
    <message>
        <source>Upgrade failed, please try again later.</source>
        <translation>Upgrade failed, please try again later.</translation>
    </message>
    <message>
        <source>No response from device for a long time, please restart device and try again!</source>
        <translation>No response from device for a long time, please restart device and try again!</translation>
    </message>
</context>
<context>
    <name>UvcUpgradeProgress</name>
    <message>
        <source>Warning:
1 Do not disconnect the device during upgrade, otherwise the device will crash!
2 Please make sure that you close all applications that may use device during upgrade, such as OBS Studio, Zoom, Skype, and Google Meet, etc.
</source>
        <translation>Warning:
1 Do not disconnect the device during upgrade, otherwise the device will crash!
2 Please make sure that you close all applications that may use device during upgrade, such as OBS Studio, Zoom, Skype, and Google Meet, etc.
</translation>
    </message>
    <message>
        <source>Upgrade failed, please try again later.</source>
        <translation>Upgrade failed, please try again later.</translation>
    </message>
</context>
<context>
    <name>ZoomCtrlPanel</name>
    <message>
        <source>Gesture Control-Zoom Factor</source>
        <translation>Gesture Control-Zoom Factor</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>Done</source>
        <translation>Done</translation>
    </message>
</context>
<context>
    <name>vexa::pc::UvcDevice</name>
    <message>
        <source>Cannot get latest firmware info from server!</source>
        <translation>Cannot get latest firmware info from server!</translation>
    </message>
    <message>
        <source>New firmware is available: </source>
        <translation>New firmware is available: </translation>
    </message>
    <message>
        <source>!</source>
        <translation>!</translation>
    </message>
    <message>
        <source>Current firmware is up to date!</source>
        <translation>Current firmware is up to date!</translation>
    </message>
</context>
<context>
    <name>vexa::pc::UvcPatchUpgrade</name>
    <message>
        <source>Warning:
1 Do not disconnect the device during upgrade, otherwise the device will crash!
2 Please make sure that you close all applications that may use device during upgrade, such as OBS Studio, Zoom, Skype, and Google Meet, etc.
</source>
        <translation>Warning:
1 Do not disconnect the device during upgrade, otherwise the device will crash!
2 Please make sure that you close all applications that may use device during upgrade, such as OBS Studio, Zoom, Skype, and Google Meet, etc.
</translation>
    </message>
    <message>
        <source>Warning: Please close any other programs that might use device!</source>
        <translation>Warning: Please close any other programs that might use device!</translation>
    </message>
    <message>
        <source>Upgrade failed, please try again later.</source>
        <translation>Upgrade failed, please try again later.</translation>
    </message>
    <message>
        <source>Upgrade successfully!</source>
        <translation>Upgrade successfully!</translation>
    </message>
    <message>
        <source>The ugprade package is out of date.</source>
        <translation>The ugprade package is out of date.</translation>
    </message>
    <message>
        <source>Upgrade failed: this camera needs the upgrade helper file %1 from the camera maker, which is missing.</source>
        <translation>Upgrade failed: this camera needs the upgrade helper file %1 from the camera maker, which is missing.</translation>
    </message>
    <message>
        <source>Upgrade failed: there is not enough free disk space. The upgrade needs %1 MB in %2, where %3 MB are free. Please free at least %4 MB and try again.</source>
        <translation>Upgrade failed: there is not enough free disk space. The upgrade needs %1 MB in %2, where %3 MB are free. Please free at least %4 MB and try again.</translation>
    </message>
</context>
</TS>
