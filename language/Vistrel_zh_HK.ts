<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_HK" sourcelanguage="en_US">
<context>
    <name>AntiFlicker</name>
    <message>
        <source>Anti-Flicker</source>
        <translation>防閃爍</translation>
    </message>
    <message>
        <source>Off</source>
        <translation>關閉</translation>
    </message>
</context>
<context>
    <name>CamSettings</name>
    <message>
        <source>Camera Setting</source>
        <translation>相機設定</translation>
    </message>
    <message>
        <source>HDR</source>
        <translation>HDR</translation>
    </message>
    <message>
        <source>Focus</source>
        <translation>對焦</translation>
    </message>
    <message>
        <source>Auto</source>
        <translation>自動</translation>
    </message>
    <message>
        <source>Auto Focus Mode</source>
        <translation>自動對焦模式</translation>
    </message>
    <message>
        <source>Global</source>
        <translation>全局</translation>
    </message>
    <message>
        <source>Face</source>
        <translation>人臉</translation>
    </message>
    <message>
        <source>Manual Focus</source>
        <translation>手動對焦</translation>
    </message>
    <message>
        <source>Exposure</source>
        <translation>曝光</translation>
    </message>
    <message>
        <source>Auto Exposure Mode</source>
        <translation>自動曝光模式</translation>
    </message>
    <message>
        <source>Compensation</source>
        <translation>曝光補償</translation>
    </message>
    <message>
        <source>Shutter Speed</source>
        <translation>快門速度</translation>
    </message>
    <message>
        <source>ISO</source>
        <translation>ISO</translation>
    </message>
    <message>
        <source>Anti-Flicker</source>
        <translation>防閃爍</translation>
    </message>
    <message>
        <source>Off</source>
        <translation>關閉</translation>
    </message>
    <message>
        <source>White Balance</source>
        <translation>白平衡</translation>
    </message>
    <message>
        <source>Color Temperature</source>
        <translation>色溫</translation>
    </message>
    <message>
        <source>Image</source>
        <translation>影像</translation>
    </message>
    <message>
        <source>Contrast</source>
        <translation>對比度</translation>
    </message>
    <message>
        <source>Saturation</source>
        <translation>飽和度</translation>
    </message>
    <message>
        <source>Sharpness</source>
        <translation>銳利度</translation>
    </message>
    <message>
        <source>Hue</source>
        <translation>色調</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>Done</source>
        <translation>完成</translation>
    </message>
</context>
<context>
    <name>DevButton</name>
    <message>
        <source>Rename</source>
        <translation>重新命名</translation>
    </message>
</context>
<context>
    <name>DevSleep</name>
    <message>
        <source>Device Sleep</source>
        <translation>裝置休眠</translation>
    </message>
    <message>
        <source>Device is sleeping</source>
        <translation>裝置已休眠</translation>
    </message>
    <message>
        <source>Resume</source>
        <translation>喚醒</translation>
    </message>
    <message>
        <source>Connect</source>
        <translation>裝置連接</translation>
    </message>
</context>
<context>
    <name>DownloadProgress</name>
    <message>
        <source>Downloading Firmware</source>
        <translation>正在下載韌體</translation>
    </message>
    <message>
        <source>Download error!</source>
        <translation>下載錯誤！</translation>
    </message>
    <message>
        <source>0MB/s - %1MB, total %2MB</source>
        <translation>0MB/s - %1MB，共 %2MB</translation>
    </message>
    <message>
        <source>0MB/s - 0MB, total %1MB</source>
        <translation>0MB/s - 0MB，共 %1MB</translation>
    </message>
    <message>
        <source>%1MB/s - %2MB, total %3MB</source>
        <translation>%1MB/s - %2MB，共 %3MB</translation>
    </message>
    <message>
        <source>Download timeout, please try again later!</source>
        <translation>下載逾時，請稍後再試！</translation>
    </message>
</context>
<context>
    <name>ForMoreUi</name>
    <message>
        <source>More</source>
        <translation>更多</translation>
    </message>
    <message>
        <source>Export Log</source>
        <translation>匯出日誌</translation>
    </message>
    <message>
        <source>Upgrade Manual</source>
        <translation>升級指南</translation>
    </message>
    <message>
        <source>Firmware Upgrade</source>
        <translation>韌體升級</translation>
    </message>
    <message>
        <source>Restore Factory Settings</source>
        <translation>還原原廠設定</translation>
    </message>
</context>
<context>
    <name>GimbalCtrlPanel</name>
    <message>
        <source>Initial Position</source>
        <translation>初始位置</translation>
    </message>
    <message>
        <source>Gimbal Initial Position</source>
        <translation>雲台初始位置</translation>
    </message>
    <message>
        <source>Zero</source>
        <translation>回中</translation>
    </message>
    <message>
        <source>Zoom Initial Position</source>
        <translation>變焦初始位置</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>Done</source>
        <translation>完成</translation>
    </message>
    <message>
        <source>Tips</source>
        <translation>提示</translation>
    </message>
    <message>
        <source>Zero: Reset the gimbal to the center position

Initial: Reset the gimbal to the initial position</source>
        <translation>回中：將雲台重設至中心位置

初始：將雲台重設至初始位置</translation>
    </message>
    <message>
        <source>Yes</source>
        <translation>是</translation>
    </message>
    <message>
        <source>The current pitch axis is at </source>
        <translation>目前俯仰軸為 </translation>
    </message>
    <message>
        <source>The current pan axis is at </source>
        <translation>目前水平軸為 </translation>
    </message>
    <message>
        <source>° and the initial addition is failed, which is beyond the recommended range. Please add a initial position within ±130° of the pan axis and ±60° of the pitch axis.</source>
        <translation>°，超出建議範圍，設定初始位置失敗。請在水平軸 ±130°、俯仰軸 ±60° 範圍內設定初始位置。</translation>
    </message>
</context>
<context>
    <name>GlobalParams</name>
    <message>
        <source>Preset Location </source>
        <translation>預定位置 </translation>
    </message>
</context>
<context>
    <name>HotKeyList</name>
    <message>
        <source>Hotkeys List</source>
        <translation>快捷鍵列表</translation>
    </message>
    <message>
        <source>Global/Local shortcut switch</source>
        <translation>全局/本機快捷鍵切換</translation>
    </message>
    <message>
        <source>Device 1</source>
        <translation>裝置 1</translation>
    </message>
    <message>
        <source>Device 2</source>
        <translation>裝置 2</translation>
    </message>
    <message>
        <source>Device 3</source>
        <translation>裝置 3</translation>
    </message>
    <message>
        <source>Device 4</source>
        <translation>裝置 4</translation>
    </message>
    <message>
        <source>Gimbal reset</source>
        <translation>雲台重設</translation>
    </message>
    <message>
        <source>AI lock/unlock</source>
        <translation>AI 鎖定/解鎖</translation>
    </message>
    <message>
        <source>Zoom in</source>
        <translation>放大</translation>
    </message>
    <message>
        <source>Zoom out</source>
        <translation>縮小</translation>
    </message>
    <message>
        <source>Zoom max</source>
        <translation>最大變焦</translation>
    </message>
    <message>
        <source>Zoom min</source>
        <translation>最小變焦</translation>
    </message>
    <message>
        <source>Trigger preset position 1</source>
        <translation>調用預定位置 1</translation>
    </message>
    <message>
        <source>Trigger preset position 2</source>
        <translation>調用預定位置 2</translation>
    </message>
    <message>
        <source>Trigger preset position 3</source>
        <translation>調用預定位置 3</translation>
    </message>
    <message>
        <source>Gimbal move up</source>
        <translation>雲台上移</translation>
    </message>
    <message>
        <source>Gimbal move down</source>
        <translation>雲台下移</translation>
    </message>
    <message>
        <source>Gimbal move left</source>
        <translation>雲台左移</translation>
    </message>
    <message>
        <source>Gimbal move right</source>
        <translation>雲台右移</translation>
    </message>
    <message>
        <source>Device Sleep/Resume</source>
        <translation>裝置休眠/喚醒</translation>
    </message>
    <message>
        <source>Activate/Deactivate Gesture Control-Locked Target</source>
        <translation>開關手勢控制-鎖定目標</translation>
    </message>
    <message>
        <source>Activate/Deactivate Gesture Control-Zoom</source>
        <translation>開關手勢控制-變焦</translation>
    </message>
</context>
<context>
    <name>Language</name>
    <message>
        <source>Language</source>
        <translation>語言</translation>
    </message>
</context>
<context>
    <name>MainUserUi</name>
    <message>
        <source>Connect</source>
        <translation>裝置連接</translation>
    </message>
    <message>
        <source>Smart Shooting</source>
        <translation>智能拍攝</translation>
    </message>
    <message>
        <source>Device Status</source>
        <translation>裝置狀態</translation>
    </message>
    <message>
        <source>Gimbal Control</source>
        <translation>雲台控制</translation>
    </message>
    <message>
        <source>1.0x</source>
        <translation>1.0x</translation>
    </message>
    <message>
        <source>Zoom</source>
        <translation>變焦</translation>
    </message>
    <message>
        <source>AI Tracking</source>
        <translation>AI 追蹤</translation>
    </message>
    <message>
        <source>Gimbal Reset</source>
        <translation>雲台重設</translation>
    </message>
    <message>
        <source>Sleep</source>
        <translation>休眠</translation>
    </message>
    <message>
        <source>Tap Lock</source>
        <translation>點擊鎖定</translation>
    </message>
    <message>
        <source>Reset</source>
        <translation>重設</translation>
    </message>
    <message>
        <source>Preset Position</source>
        <translation>預定位置</translation>
    </message>
    <message>
        <source>Add</source>
        <translation>新增</translation>
    </message>
    <message>
        <source>None</source>
        <translation>無</translation>
    </message>
    <message>
        <source>Tap Unlock</source>
        <translation>點擊解鎖</translation>
    </message>
    <message>
        <source>Tips</source>
        <translation>提示</translation>
    </message>
    <message>
        <source>Please upgrade to the v</source>
        <translation>請升級至 v</translation>
    </message>
    <message>
        <source> or higher for new features with your Vistrel.</source>
        <translation> 或以上版本，以使用 Vistrel 的新功能。</translation>
    </message>
    <message>
        <source>Preset Location </source>
        <translation>預定位置 </translation>
    </message>
    <message>
        <source>Please make sure that you close all applications that may use KALVEN Vuro or Vuro 4K during the upgrade, such as OBS Studio, Zoom, Skype, and Google Meet, etc.</source>
        <translation>升級期間，請關閉所有可能使用 KALVEN Vuro 或 Vuro 4K 的應用程式，例如 OBS Studio、Zoom、Skype 及 Google Meet 等。</translation>
    </message>
    <message>
        <source>Yes</source>
        <translation>是</translation>
    </message>
    <message>
        <source>No Device Connected</source>
        <translation>未連接裝置</translation>
    </message>
    <message>
        <source>Please insert device first and try again!</source>
        <translation>請先連接裝置，然後再試一次！</translation>
    </message>
    <message>
        <source>Firmware upgrade info</source>
        <translation>韌體升級資訊</translation>
    </message>
    <message>
        <source>Downloading Firmware</source>
        <translation>正在下載韌體</translation>
    </message>
    <message>
        <source>Choose Firmware</source>
        <translation>選擇韌體</translation>
    </message>
    <message>
        <source>Firmware Invalid</source>
        <translation>韌體無效</translation>
    </message>
    <message>
        <source>Please select valid firmware package and try again!</source>
        <translation>請選擇有效的韌體套件，然後再試一次！</translation>
    </message>
    <message>
        <source>Software upgrade info</source>
        <translation>軟件升級資訊</translation>
    </message>
    <message>
        <source>New software is available: </source>
        <translation>有新版本軟件：</translation>
    </message>
    <message>
        <source>!</source>
        <translation>！</translation>
    </message>
    <message>
        <source>Choose Storage Path</source>
        <translation>選擇儲存位置</translation>
    </message>
    <message>
        <source>Downloading Software</source>
        <translation>正在下載軟件</translation>
    </message>
    <message>
        <source>Extracting Log</source>
        <translation>正在匯出日誌</translation>
    </message>
    <message>
        <source>Please wait and keep the device connected!</source>
        <translation>請稍候，並保持裝置連接！</translation>
    </message>
    <message>
        <source>Please make sure that you close all applications that may use KALVEN Vuro or Vuro 4K during the log export, such as OBS Studio, Zoom, Skype, and Google Meet, etc.</source>
        <translation>匯出日誌期間，請關閉所有可能使用 KALVEN Vuro 或 Vuro 4K 的應用程式，例如 OBS Studio、Zoom、Skype 及 Google Meet 等。</translation>
    </message>
    <message>
        <source>Extract the log file successfully!</source>
        <translation>日誌匯出成功！</translation>
    </message>
    <message>
        <source>Extract log failed, please try again later!</source>
        <translation>日誌匯出失敗，請稍後再試！</translation>
    </message>
    <message>
        <source>Extract the log file successfully and device will reboot now!</source>
        <translation>日誌匯出成功，裝置即將重新啟動！</translation>
    </message>
    <message>
        <source>Restore Factory Settings</source>
        <translation>還原原廠設定</translation>
    </message>
    <message>
        <source>Do you want to reset all settings immediately?</source>
        <translation>確定要立即重設所有設定嗎？</translation>
    </message>
    <message>
        <source>Device is restoring the factory settings, please waiting...</source>
        <translation>裝置正在還原原廠設定，請稍候…</translation>
    </message>
    <message>
        <source>Factory reset successfully!</source>
        <translation>已還原原廠設定！</translation>
    </message>
    <message>
        <source>Please add the preset position among ±130° on the pan axis and ±60° on the pitch axis, otherwise the operation will fail.</source>
        <translation>請在水平軸 ±130°、俯仰軸 ±60° 範圍內新增預定位置，否則操作將會失敗。</translation>
    </message>
    <message>
        <source>° and the preset addition is failed, which is beyond the recommended range. Please add a preset position within ±130° of the pan axis and ±60° of the pitch axis.</source>
        <translation>°，超出建議範圍，新增預定位置失敗。請在水平軸 ±130°、俯仰軸 ±60° 範圍內新增預定位置。</translation>
    </message>
    <message>
        <source>The current pitch axis is at </source>
        <translation>目前俯仰軸為 </translation>
    </message>
    <message>
        <source>The current pan axis is at </source>
        <translation>目前水平軸為 </translation>
    </message>
    <message>
        <source>Verifying the firmware package, please wait...</source>
        <translation>正在驗證韌體套件，請稍候…</translation>
    </message>
    <message>
        <source>Factory reset failed, please try again later!</source>
        <translation>還原原廠設定失敗，請稍後再試！</translation>
    </message>
    <message>
        <source>Saved as %1 in the folder %2.</source>
        <translation>已儲存為 %1，位於資料夾 %2。</translation>
    </message>
</context>
<context>
    <name>MsgInfoUi</name>
    <message>
        <source>Message</source>
        <translation>訊息</translation>
    </message>
    <message>
        <source>No</source>
        <translation>否</translation>
    </message>
    <message>
        <source>Yes</source>
        <translation>是</translation>
    </message>
</context>
<context>
    <name>MsgProgressUi</name>
    <message>
        <source>Progress</source>
        <translation>進度</translation>
    </message>
    <message>
        <source>Downloading firmware</source>
        <translation>正在下載韌體</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>確定</translation>
    </message>
    <message>
        <source>Progress info</source>
        <translation>進度資訊</translation>
    </message>
</context>
<context>
    <name>NotResponding</name>
    <message>
        <source>Device not responding</source>
        <translation>裝置無回應</translation>
    </message>
    <message>
        <source>The device did not answer. Please check its connection and try again.</source>
        <translation>裝置沒有回應。請檢查連接，然後再試一次。</translation>
    </message>
</context>
<context>
    <name>PresetPosition</name>
    <message>
        <source>Update</source>
        <translation>更新</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>刪除</translation>
    </message>
    <message>
        <source>Rename</source>
        <translation>重新命名</translation>
    </message>
    <message>
        <source>Add</source>
        <translation>新增</translation>
    </message>
    <message>
        <source>Preset Location </source>
        <translation>預定位置 </translation>
    </message>
</context>
<context>
    <name>QHotkey</name>
    <message>
        <source>Failed to register %1. Error: %2</source>
        <translation>註冊 %1 失敗。錯誤：%2</translation>
    </message>
    <message>
        <source>Failed to unregister %1. Error: %2</source>
        <translation>取消註冊 %1 失敗。錯誤：%2</translation>
    </message>
</context>
<context>
    <name>RenameDialog</name>
    <message>
        <source>Rename</source>
        <translation>重新命名</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>確定</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>Please input name</source>
        <translation>請輸入名稱</translation>
    </message>
    <message>
        <source>The name was shortened to fit the button.</source>
        <translation>名稱已縮短以適合按鈕。</translation>
    </message>
</context>
<context>
    <name>ScreenMode</name>
    <message>
        <source>Screen Mode</source>
        <translation>畫面模式</translation>
    </message>
    <message>
        <source>Landscape</source>
        <translation>橫向</translation>
    </message>
    <message>
        <source>Portrait</source>
        <translation>直向</translation>
    </message>
</context>
<context>
    <name>SystemSettingUi</name>
    <message>
        <source>System Setting</source>
        <translation>系統設定</translation>
    </message>
    <message>
        <source>Software Version</source>
        <translation>軟件版本</translation>
    </message>
    <message>
        <source>Update</source>
        <translation>更新</translation>
    </message>
    <message>
        <source>Firmware Version</source>
        <translation>韌體版本</translation>
    </message>
    <message>
        <source>Device Auto Sleep</source>
        <translation>裝置自動休眠</translation>
    </message>
    <message>
        <source>The device will automatically enter the sleep state after not working for the follow time </source>
        <translation>裝置閒置以下時間後將自動進入休眠狀態</translation>
    </message>
    <message>
        <source>30 s</source>
        <translation>30 秒</translation>
    </message>
    <message>
        <source>2 min</source>
        <translation>2 分鐘</translation>
    </message>
    <message>
        <source>10 min</source>
        <translation>10 分鐘</translation>
    </message>
    <message>
        <source>Gesture Control-Locked Target</source>
        <translation>手勢控制-鎖定目標</translation>
    </message>
    <message>
        <source>Gesture Control-Zoom</source>
        <translation>手勢控制-變焦</translation>
    </message>
    <message>
        <source>Gesture Control-Zoom Factor</source>
        <translation>手勢控制-變焦倍數</translation>
    </message>
    <message>
        <source>Tracking Mode</source>
        <translation>追蹤模式</translation>
    </message>
    <message>
        <source>Standard Mode</source>
        <translation>標準模式</translation>
    </message>
    <message>
        <source>Camera Setting</source>
        <translation>相機設定</translation>
    </message>
    <message>
        <source>Screen Mode</source>
        <translation>畫面模式</translation>
    </message>
    <message>
        <source>Landscape</source>
        <translation>橫向</translation>
    </message>
    <message>
        <source>Initial Position</source>
        <translation>初始位置</translation>
    </message>
    <message>
        <source>Noise Reduction</source>
        <translation>降噪</translation>
    </message>
    <message>
        <source>Portrait Mode</source>
        <translation>直向模式</translation>
    </message>
    <message>
        <source>Global Hotkeys</source>
        <translation>全局快捷鍵</translation>
    </message>
    <message>
        <source>Remote Controller</source>
        <translation>遙控器</translation>
    </message>
    <message>
        <source>Language</source>
        <translation>語言</translation>
    </message>
    <message>
        <source>English</source>
        <translation>繁體中文</translation>
    </message>
    <message>
        <source>More</source>
        <translation>更多</translation>
    </message>
    <message>
        <source>Headroom Mode</source>
        <translation>留白模式</translation>
    </message>
    <message>
        <source>Motion Mode</source>
        <translation>運動模式</translation>
    </message>
    <message>
        <source>Portrait</source>
        <translation>直向</translation>
    </message>
    <message>
        <source>Tips</source>
        <translation>提示</translation>
    </message>
    <message>
        <source>The device will automatically reboot to switch to the specified mode.</source>
        <translation>裝置將自動重新啟動以切換至所選模式。</translation>
    </message>
    <message>
        <source>Yes</source>
        <translation>是</translation>
    </message>
    <message>
        <source>No</source>
        <translation>否</translation>
    </message>
    <message>
        <source>The device will reboot after switching the screen mode.

In portrait mode: 
The device can support 1x-3x zoom range.
</source>
        <translation>切換畫面模式後，裝置將重新啟動。

直向模式下：
裝置支援 1x-3x 變焦範圍。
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
直向模式支援的軟件：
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
        <translation>升級期間，請關閉所有可能使用 KALVEN Vuro 或 Vuro 4K 的應用程式，例如 OBS Studio、Zoom、Skype 及 Google Meet 等。</translation>
    </message>
    <message>
        <source>Only compatible with 「KALVEN Vuro Remote Controller」! To purchase it, please go to </source>
        <translation>只適用於「KALVEN Vuro 遙控器」！如需購買，請前往 </translation>
    </message>
    <message>
        <source>The remote control keys may conflict with some software shortcuts keys. In case of conflict, please turn off or change other software shortcuts keys.
</source>
        <translation>遙控器按鍵可能與部分軟件的快捷鍵衝突。如有衝突，請關閉或更改其他軟件的快捷鍵。
</translation>
    </message>
    <message>
        <source>For example, the「Screen Rotation」shortcut key for「Intel ® Graphics Control Centre」</source>
        <translation>例如「Intel® 顯示卡控制中心」的「螢幕旋轉」快捷鍵</translation>
    </message>
    <message>
        <source>When using the remote control, some keys on the computer may not work properly. Do you want to continue using the remote control?</source>
        <translation>使用遙控器時，電腦上的部分按鍵可能無法正常運作。是否繼續使用遙控器？</translation>
    </message>
    <message>
        <source>On Linux the device leaves and comes back when it reboots: applications showing its video need to open it again.
</source>
        <translation>在 Linux 上，裝置重新啟動時會中斷並重新連接：正在顯示其畫面的應用程式需要重新開啟裝置。
</translation>
    </message>
</context>
<context>
    <name>TrackingMode</name>
    <message>
        <source>Tracking Mode</source>
        <translation>追蹤模式</translation>
    </message>
    <message>
        <source>Headroom Mode</source>
        <translation>留白模式</translation>
    </message>
    <message>
        <source>Standard Mode</source>
        <translation>標準模式</translation>
    </message>
    <message>
        <source>Motion Mode</source>
        <translation>運動模式</translation>
    </message>
</context>
<context>
    <name>UpgradeProgress</name>
    <message>
        <source>Start to upgrade. Please do not disconnect!</source>
        <translation>開始升級，請勿中斷裝置連接！</translation>
    </message>
    <message>
        <source>Warning: Do not disconnect the device during upgrade, otherwise the device will crash!</source>
        <translation>警告：升級期間請勿中斷裝置連接，否則可能導致裝置故障！</translation>
    </message>
    <message>
        <source>Upgrade successfully!</source>
        <translation>升級成功！</translation>
    </message>
    <message>
        <source>Upgrade failed, please try again later.</source>
        <translation>升級失敗，請稍後再試。</translation>
    </message>
    <message>
        <source>No response from device for a long time, please restart device and try again!</source>
        <translation>裝置長時間沒有回應，請重新啟動裝置後再試！</translation>
    </message>
</context>
<context>
    <name>UvcUpgradeProgress</name>
    <message>
        <source>Warning:
1 Do not disconnect the device during upgrade, otherwise the device will crash!
2 Please make sure that you close all applications that may use device during upgrade, such as OBS Studio, Zoom, Skype, and Google Meet, etc.
</source>
        <translation>警告：
1 升級期間請勿中斷裝置連接，否則可能導致裝置故障！
2 升級期間，請關閉所有可能使用裝置的應用程式，例如 OBS Studio、Zoom、Skype 及 Google Meet 等。
</translation>
    </message>
    <message>
        <source>Upgrade failed, please try again later.</source>
        <translation>升級失敗，請稍後再試。</translation>
    </message>
</context>
<context>
    <name>ZoomCtrlPanel</name>
    <message>
        <source>Gesture Control-Zoom Factor</source>
        <translation>手勢控制-變焦倍數</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>Done</source>
        <translation>完成</translation>
    </message>
</context>
<context>
    <name>vexa::pc::UvcDevice</name>
    <message>
        <source>Cannot get latest firmware info from server!</source>
        <translation>無法從伺服器取得最新韌體資訊！</translation>
    </message>
    <message>
        <source>New firmware is available: </source>
        <translation>有新版本韌體：</translation>
    </message>
    <message>
        <source>!</source>
        <translation>！</translation>
    </message>
    <message>
        <source>Current firmware is up to date!</source>
        <translation>目前韌體已是最新版本！</translation>
    </message>
</context>
<context>
    <name>vexa::pc::UvcPatchUpgrade</name>
    <message>
        <source>Warning:
1 Do not disconnect the device during upgrade, otherwise the device will crash!
2 Please make sure that you close all applications that may use device during upgrade, such as OBS Studio, Zoom, Skype, and Google Meet, etc.
</source>
        <translation>警告：
1 升級期間請勿中斷裝置連接，否則可能導致裝置故障！
2 升級期間，請關閉所有可能使用裝置的應用程式，例如 OBS Studio、Zoom、Skype 及 Google Meet 等。
</translation>
    </message>
    <message>
        <source>Warning: Please close any other programs that might use device!</source>
        <translation>警告：請關閉其他可能使用裝置的程式！</translation>
    </message>
    <message>
        <source>Upgrade failed, please try again later.</source>
        <translation>升級失敗，請稍後再試。</translation>
    </message>
    <message>
        <source>Upgrade successfully!</source>
        <translation>升級成功！</translation>
    </message>
    <message>
        <source>The ugprade package is out of date.</source>
        <translation>升級套件已過期。</translation>
    </message>
    <message>
        <source>Upgrade failed: this camera needs the upgrade helper file %1 from the camera maker, which is missing.</source>
        <translation>升級失敗：此相機需要相機製造商提供的升級輔助檔案 %1，但找不到該檔案。</translation>
    </message>
    <message>
        <source>Upgrade failed: there is not enough free disk space. The upgrade needs %1 MB in %2, where %3 MB are free. Please free at least %4 MB and try again.</source>
        <translation>升級失敗：磁碟可用空間不足。升級需要在 %2 中有 %1 MB 可用空間，目前僅有 %3 MB。請至少釋放 %4 MB 後重試。</translation>
    </message>
</context>
</TS>
