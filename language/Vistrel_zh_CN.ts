<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN" sourcelanguage="en_US">
<context>
    <name>AntiFlicker</name>
    <message>
        <source>Anti-Flicker</source>
        <translation>抗闪烁</translation>
    </message>
    <message>
        <source>Off</source>
        <translation>关闭</translation>
    </message>
</context>
<context>
    <name>CamSettings</name>
    <message>
        <source>Camera Setting</source>
        <translation>摄像头设置</translation>
    </message>
    <message>
        <source>HDR</source>
        <translation>HDR</translation>
    </message>
    <message>
        <source>Focus</source>
        <translation>对焦</translation>
    </message>
    <message>
        <source>Auto</source>
        <translation>自动</translation>
    </message>
    <message>
        <source>Auto Focus Mode</source>
        <translation>自动对焦模式</translation>
    </message>
    <message>
        <source>Global</source>
        <translation>全局</translation>
    </message>
    <message>
        <source>Face</source>
        <translation>人脸</translation>
    </message>
    <message>
        <source>Manual Focus</source>
        <translation>手动对焦</translation>
    </message>
    <message>
        <source>Exposure</source>
        <translation>曝光</translation>
    </message>
    <message>
        <source>Auto Exposure Mode</source>
        <translation>自动曝光模式</translation>
    </message>
    <message>
        <source>Compensation</source>
        <translation>曝光补偿</translation>
    </message>
    <message>
        <source>Shutter Speed</source>
        <translation>快门速度</translation>
    </message>
    <message>
        <source>ISO</source>
        <translation>ISO</translation>
    </message>
    <message>
        <source>Anti-Flicker</source>
        <translation>抗闪烁</translation>
    </message>
    <message>
        <source>Off</source>
        <translation>关闭</translation>
    </message>
    <message>
        <source>White Balance</source>
        <translation>白平衡</translation>
    </message>
    <message>
        <source>Color Temperature</source>
        <translation>色温</translation>
    </message>
    <message>
        <source>Image</source>
        <translation>图像</translation>
    </message>
    <message>
        <source>Contrast</source>
        <translation>对比度</translation>
    </message>
    <message>
        <source>Saturation</source>
        <translation>饱和度</translation>
    </message>
    <message>
        <source>Sharpness</source>
        <translation>锐度</translation>
    </message>
    <message>
        <source>Hue</source>
        <translation>色调</translation>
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
        <translation>重命名</translation>
    </message>
</context>
<context>
    <name>DevSleep</name>
    <message>
        <source>Device Sleep</source>
        <translation>设备休眠</translation>
    </message>
    <message>
        <source>Device is sleeping</source>
        <translation>设备已休眠</translation>
    </message>
    <message>
        <source>Resume</source>
        <translation>唤醒</translation>
    </message>
    <message>
        <source>Connect</source>
        <translation>设备连接</translation>
    </message>
</context>
<context>
    <name>DownloadProgress</name>
    <message>
        <source>Downloading Firmware</source>
        <translation>正在下载固件</translation>
    </message>
    <message>
        <source>Download error!</source>
        <translation>下载出错！</translation>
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
        <translation>下载超时，请稍后重试！</translation>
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
        <translation>导出日志</translation>
    </message>
    <message>
        <source>Upgrade Manual</source>
        <translation>升级指南</translation>
    </message>
    <message>
        <source>Firmware Upgrade</source>
        <translation>固件升级</translation>
    </message>
    <message>
        <source>Restore Factory Settings</source>
        <translation>恢复出厂设置</translation>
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
        <translation>云台初始位置</translation>
    </message>
    <message>
        <source>Zero</source>
        <translation>回中</translation>
    </message>
    <message>
        <source>Zoom Initial Position</source>
        <translation>变焦初始位置</translation>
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
        <translation>回中：将云台复位到中心位置

初始：将云台复位到初始位置</translation>
    </message>
    <message>
        <source>Yes</source>
        <translation>是</translation>
    </message>
    <message>
        <source>The current pitch axis is at </source>
        <translation>当前俯仰轴为 </translation>
    </message>
    <message>
        <source>The current pan axis is at </source>
        <translation>当前水平轴为 </translation>
    </message>
    <message>
        <source>° and the initial addition is failed, which is beyond the recommended range. Please add a initial position within ±130° of the pan axis and ±60° of the pitch axis.</source>
        <translation>°，超出推荐范围，设置初始位置失败。请在水平轴 ±130°、俯仰轴 ±60° 范围内设置初始位置。</translation>
    </message>
</context>
<context>
    <name>GlobalParams</name>
    <message>
        <source>Preset Location </source>
        <translation>预置位 </translation>
    </message>
</context>
<context>
    <name>HotKeyList</name>
    <message>
        <source>Hotkeys List</source>
        <translation>快捷键列表</translation>
    </message>
    <message>
        <source>Global/Local shortcut switch</source>
        <translation>全局/本地快捷键切换</translation>
    </message>
    <message>
        <source>Device 1</source>
        <translation>设备 1</translation>
    </message>
    <message>
        <source>Device 2</source>
        <translation>设备 2</translation>
    </message>
    <message>
        <source>Device 3</source>
        <translation>设备 3</translation>
    </message>
    <message>
        <source>Device 4</source>
        <translation>设备 4</translation>
    </message>
    <message>
        <source>Gimbal reset</source>
        <translation>云台复位</translation>
    </message>
    <message>
        <source>AI lock/unlock</source>
        <translation>AI 锁定/解锁</translation>
    </message>
    <message>
        <source>Zoom in</source>
        <translation>放大</translation>
    </message>
    <message>
        <source>Zoom out</source>
        <translation>缩小</translation>
    </message>
    <message>
        <source>Zoom max</source>
        <translation>最大变焦</translation>
    </message>
    <message>
        <source>Zoom min</source>
        <translation>最小变焦</translation>
    </message>
    <message>
        <source>Trigger preset position 1</source>
        <translation>调用预置位 1</translation>
    </message>
    <message>
        <source>Trigger preset position 2</source>
        <translation>调用预置位 2</translation>
    </message>
    <message>
        <source>Trigger preset position 3</source>
        <translation>调用预置位 3</translation>
    </message>
    <message>
        <source>Gimbal move up</source>
        <translation>云台上移</translation>
    </message>
    <message>
        <source>Gimbal move down</source>
        <translation>云台下移</translation>
    </message>
    <message>
        <source>Gimbal move left</source>
        <translation>云台左移</translation>
    </message>
    <message>
        <source>Gimbal move right</source>
        <translation>云台右移</translation>
    </message>
    <message>
        <source>Device Sleep/Resume</source>
        <translation>设备休眠/唤醒</translation>
    </message>
    <message>
        <source>Activate/Deactivate Gesture Control-Locked Target</source>
        <translation>开关手势控制-锁定目标</translation>
    </message>
    <message>
        <source>Activate/Deactivate Gesture Control-Zoom</source>
        <translation>开关手势控制-变焦</translation>
    </message>
</context>
<context>
    <name>Language</name>
    <message>
        <source>Language</source>
        <translation>语言</translation>
    </message>
</context>
<context>
    <name>MainUserUi</name>
    <message>
        <source>Connect</source>
        <translation>设备连接</translation>
    </message>
    <message>
        <source>Smart Shooting</source>
        <translation>智能拍摄</translation>
    </message>
    <message>
        <source>Device Status</source>
        <translation>设备状态</translation>
    </message>
    <message>
        <source>Gimbal Control</source>
        <translation>云台控制</translation>
    </message>
    <message>
        <source>1.0x</source>
        <translation>1.0x</translation>
    </message>
    <message>
        <source>Zoom</source>
        <translation>变焦</translation>
    </message>
    <message>
        <source>AI Tracking</source>
        <translation>AI 跟踪</translation>
    </message>
    <message>
        <source>Gimbal Reset</source>
        <translation>云台复位</translation>
    </message>
    <message>
        <source>Sleep</source>
        <translation>休眠</translation>
    </message>
    <message>
        <source>Tap Lock</source>
        <translation>点击锁定</translation>
    </message>
    <message>
        <source>Reset</source>
        <translation>复位</translation>
    </message>
    <message>
        <source>Preset Position</source>
        <translation>预置位</translation>
    </message>
    <message>
        <source>Add</source>
        <translation>添加</translation>
    </message>
    <message>
        <source>None</source>
        <translation>无</translation>
    </message>
    <message>
        <source>Tap Unlock</source>
        <translation>点击解锁</translation>
    </message>
    <message>
        <source>Tips</source>
        <translation>提示</translation>
    </message>
    <message>
        <source>Please upgrade to the v</source>
        <translation>请升级至 v</translation>
    </message>
    <message>
        <source> or higher for new features with your Vistrel.</source>
        <translation> 或更高版本，以使用 Vistrel 的新功能。</translation>
    </message>
    <message>
        <source>Preset Location </source>
        <translation>预置位 </translation>
    </message>
    <message>
        <source>Please make sure that you close all applications that may use KALVEN Vuro or Vuro 4K during the upgrade, such as OBS Studio, Zoom, Skype, and Google Meet, etc.</source>
        <translation>升级期间，请关闭所有可能使用 KALVEN Vuro 或 Vuro 4K 的应用程序，例如 OBS Studio、Zoom、Skype 和 Google Meet 等。</translation>
    </message>
    <message>
        <source>Yes</source>
        <translation>是</translation>
    </message>
    <message>
        <source>No Device Connected</source>
        <translation>未连接设备</translation>
    </message>
    <message>
        <source>Please insert device first and try again!</source>
        <translation>请先连接设备，然后重试！</translation>
    </message>
    <message>
        <source>Firmware upgrade info</source>
        <translation>固件升级信息</translation>
    </message>
    <message>
        <source>Downloading Firmware</source>
        <translation>正在下载固件</translation>
    </message>
    <message>
        <source>Choose Firmware</source>
        <translation>选择固件</translation>
    </message>
    <message>
        <source>Firmware Invalid</source>
        <translation>固件无效</translation>
    </message>
    <message>
        <source>Please select valid firmware package and try again!</source>
        <translation>请选择有效的固件包，然后重试！</translation>
    </message>
    <message>
        <source>Software upgrade info</source>
        <translation>软件升级信息</translation>
    </message>
    <message>
        <source>New software is available: </source>
        <translation>发现新版本软件：</translation>
    </message>
    <message>
        <source>!</source>
        <translation>！</translation>
    </message>
    <message>
        <source>Choose Storage Path</source>
        <translation>选择保存位置</translation>
    </message>
    <message>
        <source>Downloading Software</source>
        <translation>正在下载软件</translation>
    </message>
    <message>
        <source>Extracting Log</source>
        <translation>正在导出日志</translation>
    </message>
    <message>
        <source>Please wait and keep the device connected!</source>
        <translation>请稍候，并保持设备连接！</translation>
    </message>
    <message>
        <source>Please make sure that you close all applications that may use KALVEN Vuro or Vuro 4K during the log export, such as OBS Studio, Zoom, Skype, and Google Meet, etc.</source>
        <translation>导出日志期间，请关闭所有可能使用 KALVEN Vuro 或 Vuro 4K 的应用程序，例如 OBS Studio、Zoom、Skype 和 Google Meet 等。</translation>
    </message>
    <message>
        <source>Extract the log file successfully!</source>
        <translation>日志导出成功！</translation>
    </message>
    <message>
        <source>Extract log failed, please try again later!</source>
        <translation>日志导出失败，请稍后重试！</translation>
    </message>
    <message>
        <source>Extract the log file successfully and device will reboot now!</source>
        <translation>日志导出成功，设备即将重启！</translation>
    </message>
    <message>
        <source>Restore Factory Settings</source>
        <translation>恢复出厂设置</translation>
    </message>
    <message>
        <source>Do you want to reset all settings immediately?</source>
        <translation>确定要立即重置所有设置吗？</translation>
    </message>
    <message>
        <source>Device is restoring the factory settings, please waiting...</source>
        <translation>设备正在恢复出厂设置，请稍候…</translation>
    </message>
    <message>
        <source>Factory reset successfully!</source>
        <translation>恢复出厂设置成功！</translation>
    </message>
    <message>
        <source>Please add the preset position among ±130° on the pan axis and ±60° on the pitch axis, otherwise the operation will fail.</source>
        <translation>请在水平轴 ±130°、俯仰轴 ±60° 范围内添加预置位，否则操作将失败。</translation>
    </message>
    <message>
        <source>° and the preset addition is failed, which is beyond the recommended range. Please add a preset position within ±130° of the pan axis and ±60° of the pitch axis.</source>
        <translation>°，超出推荐范围，添加预置位失败。请在水平轴 ±130°、俯仰轴 ±60° 范围内添加预置位。</translation>
    </message>
    <message>
        <source>The current pitch axis is at </source>
        <translation>当前俯仰轴为 </translation>
    </message>
    <message>
        <source>The current pan axis is at </source>
        <translation>当前水平轴为 </translation>
    </message>
    <message>
        <source>Verifying the firmware package, please wait...</source>
        <translation>正在校验固件包，请稍候…</translation>
    </message>
    <message>
        <source>Factory reset failed, please try again later!</source>
        <translation>恢复出厂设置失败，请稍后重试！</translation>
    </message>
    <message>
        <source>Saved as %1 in the folder %2.</source>
        <translation>已保存为 %1，位于文件夹 %2。</translation>
    </message>
</context>
<context>
    <name>MsgInfoUi</name>
    <message>
        <source>Message</source>
        <translation>消息</translation>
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
        <translation>进度</translation>
    </message>
    <message>
        <source>Downloading firmware</source>
        <translation>正在下载固件</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>确定</translation>
    </message>
    <message>
        <source>Progress info</source>
        <translation>进度信息</translation>
    </message>
</context>
<context>
    <name>NotResponding</name>
    <message>
        <source>Device not responding</source>
        <translation>设备无响应</translation>
    </message>
    <message>
        <source>The device did not answer. Please check its connection and try again.</source>
        <translation>设备没有应答。请检查连接，然后重试。</translation>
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
        <translation>删除</translation>
    </message>
    <message>
        <source>Rename</source>
        <translation>重命名</translation>
    </message>
    <message>
        <source>Add</source>
        <translation>添加</translation>
    </message>
    <message>
        <source>Preset Location </source>
        <translation>预置位 </translation>
    </message>
</context>
<context>
    <name>QHotkey</name>
    <message>
        <source>Failed to register %1. Error: %2</source>
        <translation>注册 %1 失败。错误：%2</translation>
    </message>
    <message>
        <source>Failed to unregister %1. Error: %2</source>
        <translation>注销 %1 失败。错误：%2</translation>
    </message>
</context>
<context>
    <name>RenameDialog</name>
    <message>
        <source>Rename</source>
        <translation>重命名</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>确定</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>Please input name</source>
        <translation>请输入名称</translation>
    </message>
    <message>
        <source>The name was shortened to fit the button.</source>
        <translation>名称已缩短以适合按钮。</translation>
    </message>
</context>
<context>
    <name>ScreenMode</name>
    <message>
        <source>Screen Mode</source>
        <translation>画面模式</translation>
    </message>
    <message>
        <source>Landscape</source>
        <translation>横屏</translation>
    </message>
    <message>
        <source>Portrait</source>
        <translation>竖屏</translation>
    </message>
</context>
<context>
    <name>SystemSettingUi</name>
    <message>
        <source>System Setting</source>
        <translation>系统设置</translation>
    </message>
    <message>
        <source>Software Version</source>
        <translation>软件版本</translation>
    </message>
    <message>
        <source>Update</source>
        <translation>更新</translation>
    </message>
    <message>
        <source>Firmware Version</source>
        <translation>固件版本</translation>
    </message>
    <message>
        <source>Device Auto Sleep</source>
        <translation>设备自动休眠</translation>
    </message>
    <message>
        <source>The device will automatically enter the sleep state after not working for the follow time </source>
        <translation>设备闲置以下时长后将自动进入休眠状态</translation>
    </message>
    <message>
        <source>30 s</source>
        <translation>30 秒</translation>
    </message>
    <message>
        <source>2 min</source>
        <translation>2 分钟</translation>
    </message>
    <message>
        <source>10 min</source>
        <translation>10 分钟</translation>
    </message>
    <message>
        <source>Gesture Control-Locked Target</source>
        <translation>手势控制-锁定目标</translation>
    </message>
    <message>
        <source>Gesture Control-Zoom</source>
        <translation>手势控制-变焦</translation>
    </message>
    <message>
        <source>Gesture Control-Zoom Factor</source>
        <translation>手势控制-变焦倍数</translation>
    </message>
    <message>
        <source>Tracking Mode</source>
        <translation>跟踪模式</translation>
    </message>
    <message>
        <source>Standard Mode</source>
        <translation>标准模式</translation>
    </message>
    <message>
        <source>Camera Setting</source>
        <translation>摄像头设置</translation>
    </message>
    <message>
        <source>Screen Mode</source>
        <translation>画面模式</translation>
    </message>
    <message>
        <source>Landscape</source>
        <translation>横屏</translation>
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
        <translation>竖屏模式</translation>
    </message>
    <message>
        <source>Global Hotkeys</source>
        <translation>全局快捷键</translation>
    </message>
    <message>
        <source>Remote Controller</source>
        <translation>遥控器</translation>
    </message>
    <message>
        <source>Language</source>
        <translation>语言</translation>
    </message>
    <message>
        <source>English</source>
        <translation>简体中文</translation>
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
        <translation>运动模式</translation>
    </message>
    <message>
        <source>Portrait</source>
        <translation>竖屏</translation>
    </message>
    <message>
        <source>Tips</source>
        <translation>提示</translation>
    </message>
    <message>
        <source>The device will automatically reboot to switch to the specified mode.</source>
        <translation>设备将自动重启以切换至所选模式。</translation>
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
        <translation>切换画面模式后，设备将重启。

竖屏模式下：
设备支持 1x-3x 变焦范围。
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
竖屏模式支持的软件：
- Zoom
- Twitch
- Nimo TV
- 钉钉
- OBS Studio
- Google Meet
- 腾讯会议
- 微信视频号
- TikTok Live Studio
</translation>
    </message>
    <message>
        <source>Please make sure that you close all applications that may use KALVEN Vuro or Vuro 4K during the upgrade, such as OBS Studio, Zoom, Skype, and Google Meet, etc.</source>
        <translation>升级期间，请关闭所有可能使用 KALVEN Vuro 或 Vuro 4K 的应用程序，例如 OBS Studio、Zoom、Skype 和 Google Meet 等。</translation>
    </message>
    <message>
        <source>Only compatible with 「KALVEN Vuro Remote Controller」! To purchase it, please go to </source>
        <translation>仅兼容「KALVEN Vuro 遥控器」！如需购买，请前往 </translation>
    </message>
    <message>
        <source>The remote control keys may conflict with some software shortcuts keys. In case of conflict, please turn off or change other software shortcuts keys.
</source>
        <translation>遥控器按键可能与某些软件的快捷键冲突。如有冲突，请关闭或修改其他软件的快捷键。
</translation>
    </message>
    <message>
        <source>For example, the「Screen Rotation」shortcut key for「Intel ® Graphics Control Centre」</source>
        <translation>例如「英特尔® 显卡控制中心」的「屏幕旋转」快捷键</translation>
    </message>
    <message>
        <source>When using the remote control, some keys on the computer may not work properly. Do you want to continue using the remote control?</source>
        <translation>使用遥控器时，电脑上的部分按键可能无法正常使用。是否继续使用遥控器？</translation>
    </message>
    <message>
        <source>On Linux the device leaves and comes back when it reboots: applications showing its video need to open it again.
</source>
        <translation>在 Linux 上，设备重启时会断开并重新连接：正在显示其画面的应用程序需要重新打开设备。
</translation>
    </message>
</context>
<context>
    <name>TrackingMode</name>
    <message>
        <source>Tracking Mode</source>
        <translation>跟踪模式</translation>
    </message>
    <message>
        <source>Headroom Mode</source>
        <translation>留白模式</translation>
    </message>
    <message>
        <source>Standard Mode</source>
        <translation>标准模式</translation>
    </message>
    <message>
        <source>Motion Mode</source>
        <translation>运动模式</translation>
    </message>
</context>
<context>
    <name>UpgradeProgress</name>
    <message>
        <source>Start to upgrade. Please do not disconnect!</source>
        <translation>开始升级，请勿断开设备！</translation>
    </message>
    <message>
        <source>Warning: Do not disconnect the device during upgrade, otherwise the device will crash!</source>
        <translation>警告：升级过程中请勿断开设备，否则可能导致设备故障！</translation>
    </message>
    <message>
        <source>Upgrade successfully!</source>
        <translation>升级成功！</translation>
    </message>
    <message>
        <source>Upgrade failed, please try again later.</source>
        <translation>升级失败，请稍后重试。</translation>
    </message>
    <message>
        <source>No response from device for a long time, please restart device and try again!</source>
        <translation>设备长时间无响应，请重启设备后重试！</translation>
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
1 升级过程中请勿断开设备，否则可能导致设备故障！
2 升级期间，请关闭所有可能使用设备的应用程序，例如 OBS Studio、Zoom、Skype 和 Google Meet 等。
</translation>
    </message>
    <message>
        <source>Upgrade failed, please try again later.</source>
        <translation>升级失败，请稍后重试。</translation>
    </message>
</context>
<context>
    <name>ZoomCtrlPanel</name>
    <message>
        <source>Gesture Control-Zoom Factor</source>
        <translation>手势控制-变焦倍数</translation>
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
        <translation>无法从服务器获取最新固件信息！</translation>
    </message>
    <message>
        <source>New firmware is available: </source>
        <translation>发现新版本固件：</translation>
    </message>
    <message>
        <source>!</source>
        <translation>！</translation>
    </message>
    <message>
        <source>Current firmware is up to date!</source>
        <translation>当前固件已是最新版本！</translation>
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
1 升级过程中请勿断开设备，否则可能导致设备故障！
2 升级期间，请关闭所有可能使用设备的应用程序，例如 OBS Studio、Zoom、Skype 和 Google Meet 等。
</translation>
    </message>
    <message>
        <source>Warning: Please close any other programs that might use device!</source>
        <translation>警告：请关闭其他可能使用设备的程序！</translation>
    </message>
    <message>
        <source>Upgrade failed, please try again later.</source>
        <translation>升级失败，请稍后重试。</translation>
    </message>
    <message>
        <source>Upgrade successfully!</source>
        <translation>升级成功！</translation>
    </message>
    <message>
        <source>The ugprade package is out of date.</source>
        <translation>升级包已过期。</translation>
    </message>
    <message>
        <source>Upgrade failed: this camera needs the upgrade helper file %1 from the camera maker, which is missing.</source>
        <translation>升级失败：此摄像头需要摄像头厂商提供的升级辅助文件 %1，但找不到该文件。</translation>
    </message>
    <message>
        <source>Upgrade failed: there is not enough free disk space. The upgrade needs %1 MB in %2, where %3 MB are free. Please free at least %4 MB and try again.</source>
        <translation>升级失败：磁盘可用空间不足。升级需要在 %2 中有 %1 MB 可用空间，当前仅有 %3 MB。请至少释放 %4 MB 后重试。</translation>
    </message>
</context>
</TS>
