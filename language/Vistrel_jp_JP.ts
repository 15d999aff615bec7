<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ja_JP" sourcelanguage="en_US">
<context>
    <name>AntiFlicker</name>
    <message>
        <source>Anti-Flicker</source>
        <translation>フリッカー防止</translation>
    </message>
    <message>
        <source>Off</source>
        <translation>オフ</translation>
    </message>
</context>
<context>
    <name>CamSettings</name>
    <message>
        <source>Camera Setting</source>
        <translation>カメラ設定</translation>
    </message>
    <message>
        <source>HDR</source>
        <translation>HDR</translation>
    </message>
    <message>
        <source>Focus</source>
        <translation>フォーカス</translation>
    </message>
    <message>
        <source>Auto</source>
        <translation>自動</translation>
    </message>
    <message>
        <source>Auto Focus Mode</source>
        <translation>オートフォーカスモード</translation>
    </message>
    <message>
        <source>Global</source>
        <translation>全体</translation>
    </message>
    <message>
        <source>Face</source>
        <translation>顔</translation>
    </message>
    <message>
        <source>Manual Focus</source>
        <translation>マニュアルフォーカス</translation>
    </message>
    <message>
        <source>Exposure</source>
        <translation>露出</translation>
    </message>
    <message>
        <source>Auto Exposure Mode</source>
        <translation>自動露出モード</translation>
    </message>
    <message>
        <source>Compensation</source>
        <translation>露出補正</translation>
    </message>
    <message>
        <source>Shutter Speed</source>
        <translation>シャッタースピード</translation>
    </message>
    <message>
        <source>ISO</source>
        <translation>ISO</translation>
    </message>
    <message>
        <source>Anti-Flicker</source>
        <translation>フリッカー防止</translation>
    </message>
    <message>
        <source>Off</source>
        <translation>オフ</translation>
    </message>
    <message>
        <source>White Balance</source>
        <translation>ホワイトバランス</translation>
    </message>
    <message>
        <source>Color Temperature</source>
        <translation>色温度</translation>
    </message>
    <message>
        <source>Image</source>
        <translation>画像</translation>
    </message>
    <message>
        <source>Contrast</source>
        <translation>コントラスト</translation>
    </message>
    <message>
        <source>Saturation</source>
        <translation>彩度</translation>
    </message>
    <message>
        <source>Sharpness</source>
        <translation>シャープネス</translation>
    </message>
    <message>
        <source>Hue</source>
        <translation>色相</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>キャンセル</translation>
    </message>
    <message>
        <source>Done</source>
        <translation>完了</translation>
    </message>
</context>
<context>
    <name>DevButton</name>
    <message>
        <source>Rename</source>
        <translation>名前を変更</translation>
    </message>
</context>
<context>
    <name>DevSleep</name>
    <message>
        <source>Device Sleep</source>
        <translation>デバイスのスリープ</translation>
    </message>
    <message>
        <source>Device is sleeping</source>
        <translation>デバイスはスリープ中です</translation>
    </message>
    <message>
        <source>Resume</source>
        <translation>復帰</translation>
    </message>
    <message>
        <source>Connect</source>
        <translation>接続</translation>
    </message>
</context>
<context>
    <name>DownloadProgress</name>
    <message>
        <source>Downloading Firmware</source>
        <translation>ファームウェアをダウンロード中</translation>
    </message>
    <message>
        <source>Download error!</source>
        <translation>ダウンロードエラーが発生しました。</translation>
    </message>
    <message>
        <source>0MB/s - %1MB, total %2MB</source>
        <translation>0MB/s - %1MB / 合計 %2MB</translation>
    </message>
    <message>
        <source>0MB/s - 0MB, total %1MB</source>
        <translation>0MB/s - 0MB / 合計 %1MB</translation>
    </message>
    <message>
        <source>%1MB/s - %2MB, total %3MB</source>
        <translation>%1MB/s - %2MB / 合計 %3MB</translation>
    </message>
    <message>
        <source>Download timeout, please try again later!</source>
        <translation>ダウンロードがタイムアウトしました。しばらくしてからもう一度お試しください。</translation>
    </message>
</context>
<context>
    <name>ForMoreUi</name>
    <message>
        <source>More</source>
        <translation>その他</translation>
    </message>
    <message>
        <source>Export Log</source>
        <translation>ログをエクスポート</translation>
    </message>
    <message>
        <source>Upgrade Manual</source>
        <translation>アップデートガイド</translation>
    </message>
    <message>
        <source>Firmware Upgrade</source>
        <translation>ファームウェアアップデート</translation>
    </message>
    <message>
        <source>Restore Factory Settings</source>
        <translation>工場出荷時の設定に戻す</translation>
    </message>
</context>
<context>
    <name>GimbalCtrlPanel</name>
    <message>
        <source>Initial Position</source>
        <translation>初期位置</translation>
    </message>
    <message>
        <source>Gimbal Initial Position</source>
        <translation>ジンバルの初期位置</translation>
    </message>
    <message>
        <source>Zero</source>
        <translation>センター</translation>
    </message>
    <message>
        <source>Zoom Initial Position</source>
        <translation>ズームの初期位置</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>キャンセル</translation>
    </message>
    <message>
        <source>Done</source>
        <translation>完了</translation>
    </message>
    <message>
        <source>Tips</source>
        <translation>お知らせ</translation>
    </message>
    <message>
        <source>Zero: Reset the gimbal to the center position

Initial: Reset the gimbal to the initial position</source>
        <translation>センター：ジンバルを中央の位置に戻します

初期位置：ジンバルを初期位置に戻します</translation>
    </message>
    <message>
        <source>Yes</source>
        <translation>はい</translation>
    </message>
    <message>
        <source>The current pitch axis is at </source>
        <translation>現在のチルト軸は </translation>
    </message>
    <message>
        <source>The current pan axis is at </source>
        <translation>現在のパン軸は </translation>
    </message>
    <message>
        <source>° and the initial addition is failed, which is beyond the recommended range. Please add a initial position within ±130° of the pan axis and ±60° of the pitch axis.</source>
        <translation>° で推奨範囲外のため、初期位置を設定できませんでした。パン軸 ±130°、チルト軸 ±60° の範囲内で設定してください。</translation>
    </message>
</context>
<context>
    <name>GlobalParams</name>
    <message>
        <source>Preset Location </source>
        <translation>ポジションメモリ </translation>
    </message>
</context>
<context>
    <name>HotKeyList</name>
    <message>
        <source>Hotkeys List</source>
        <translation>ホットキー一覧</translation>
    </message>
    <message>
        <source>Global/Local shortcut switch</source>
        <translation>グローバル/ローカルショートカットの切り替え</translation>
    </message>
    <message>
        <source>Device 1</source>
        <translation>デバイス 1</translation>
    </message>
    <message>
        <source>Device 2</source>
        <translation>デバイス 2</translation>
    </message>
    <message>
        <source>Device 3</source>
        <translation>デバイス 3</translation>
    </message>
    <message>
        <source>Device 4</source>
        <translation>デバイス 4</translation>
    </message>
    <message>
        <source>Gimbal reset</source>
        <translation>ジンバルをリセット</translation>
    </message>
    <message>
        <source>AI lock/unlock</source>
        <translation>AI ロック/ロック解除</translation>
    </message>
    <message>
        <source>Zoom in</source>
        <translation>ズームイン</translation>
    </message>
    <message>
        <source>Zoom out</source>
        <translation>ズームアウト</translation>
    </message>
    <message>
        <source>Zoom max</source>
        <translation>最大ズーム</translation>
    </message>
    <message>
        <source>Zoom min</source>
        <translation>最小ズーム</translation>
    </message>
    <message>
        <source>Trigger preset position 1</source>
        <translation>ポジションメモリ 1 を呼び出す</translation>
    </message>
    <message>
        <source>Trigger preset position 2</source>
        <translation>ポジションメモリ 2 を呼び出す</translation>
    </message>
    <message>
        <source>Trigger preset position 3</source>
        <translation>ポジションメモリ 3 を呼び出す</translation>
    </message>
    <message>
        <source>Gimbal move up</source>
        <translation>ジンバルを上へ</translation>
    </message>
    <message>
        <source>Gimbal move down</source>
        <translation>ジンバルを下へ</translation>
    </message>
    <message>
        <source>Gimbal move left</source>
        <translation>ジンバルを左へ</translation>
    </message>
    <message>
        <source>Gimbal move right</source>
        <translation>ジンバルを右へ</translation>
    </message>
    <message>
        <source>Device Sleep/Resume</source>
        <translation>デバイスのスリープ/復帰</translation>
    </message>
    <message>
        <source>Activate/Deactivate Gesture Control-Locked Target</source>
        <translation>ジェスチャー-ターゲットロックのオン/オフ</translation>
    </message>
    <message>
        <source>Activate/Deactivate Gesture Control-Zoom</source>
        <translation>ジェスチャー-ズームのオン/オフ</translation>
    </message>
</context>
<context>
    <name>Language</name>
    <message>
        <source>Language</source>
        <translation>言語</translation>
    </message>
</context>
<context>
    <name>MainUserUi</name>
    <message>
        <source>Connect</source>
        <translation>接続</translation>
    </message>
    <message>
        <source>Smart Shooting</source>
        <translation>スマート撮影</translation>
    </message>
    <message>
        <source>Device Status</source>
        <translation>デバイスの状態</translation>
    </message>
    <message>
        <source>Gimbal Control</source>
        <translation>ジンバル操作</translation>
    </message>
    <message>
        <source>1.0x</source>
        <translation>1.0x</translation>
    </message>
    <message>
        <source>Zoom</source>
        <translation>ズーム</translation>
    </message>
    <message>
        <source>AI Tracking</source>
        <translation>AI トラッキング</translation>
    </message>
    <message>
        <source>Gimbal Reset</source>
        <translation>ジンバルのリセット</translation>
    </message>
    <message>
        <source>Sleep</source>
        <translation>スリープ</translation>
    </message>
    <message>
        <source>Tap Lock</source>
        <translation>ロック</translation>
    </message>
    <message>
        <source>Reset</source>
        <translation>リセット</translation>
    </message>
    <message>
        <source>Preset Position</source>
        <translation>ポジションメモリ</translation>
    </message>
    <message>
        <source>Add</source>
        <translation>追加</translation>
    </message>
    <message>
        <source>None</source>
        <translation>なし</translation>
    </message>
    <message>
        <source>Tap Unlock</source>
        <translation>ロック解除</translation>
    </message>
    <message>
        <source>Tips</source>
        <translation>お知らせ</translation>
    </message>
    <message>
        <source>Please upgrade to the v</source>
        <translation>Vistrel の新機能を使うには、v</translation>
    </message>
    <message>
        <source> or higher for new features with your Vistrel.</source>
        <translation> 以降にアップデートしてください。</translation>
    </message>
    <message>
        <source>Preset Location </source>
        <translation>ポジションメモリ </translation>
    </message>
    <message>
        <source>Please make sure that you close all applications that may use KALVEN Vuro or Vuro 4K during the upgrade, such as OBS Studio, Zoom, Skype, and Google Meet, etc.</source>
        <translation>アップデート中は、OBS Studio、Zoom、Skype、Google Meet など、KALVEN Vuro または Vuro 4K を使用する可能性のあるアプリケーションをすべて終了してください。</translation>
    </message>
    <message>
        <source>Yes</source>
        <translation>はい</translation>
    </message>
    <message>
        <source>No Device Connected</source>
        <translation>デバイスが接続されていません</translation>
    </message>
    <message>
        <source>Please insert device first and try again!</source>
        <translation>デバイスを接続してから、もう一度お試しください。</translation>
    </message>
    <message>
        <source>Firmware upgrade info</source>
        <translation>ファームウェアのアップデート</translation>
    </message>
    <message>
        <source>Downloading Firmware</source>
        <translation>ファームウェアをダウンロード中</translation>
    </message>
    <message>
        <source>Choose Firmware</source>
        <translation>ファームウェアを選択</translation>
    </message>
    <message>
        <source>Firmware Invalid</source>
        <translation>ファームウェアが無効です</translation>
    </message>
    <message>
        <source>Please select valid firmware package and try again!</source>
        <translation>有効なファームウェアパッケージを選択して、もう一度お試しください。</translation>
    </message>
    <message>
        <source>Software upgrade info</source>
        <translation>ソフトウェアのアップデート</translation>
    </message>
    <message>
        <source>New software is available: </source>
        <translation>新しいソフトウェア（</translation>
    </message>
    <message>
        <source>!</source>
        <translation>）があります。</translation>
    </message>
    <message>
        <source>Choose Storage Path</source>
        <translation>保存先を選択</translation>
    </message>
    <message>
        <source>Downloading Software</source>
        <translation>ソフトウェアをダウンロード中</translation>
    </message>
    <message>
        <source>Extracting Log</source>
        <translation>ログをエクスポート中</translation>
    </message>
    <message>
        <source>Please wait and keep the device connected!</source>
        <translation>デバイスを接続したまま、しばらくお待ちください。</translation>
    </message>
    <message>
        <source>Please make sure that you close all applications that may use KALVEN Vuro or Vuro 4K during the log export, such as OBS Studio, Zoom, Skype, and Google Meet, etc.</source>
        <translation>ログのエクスポート中は、OBS Studio、Zoom、Skype、Google Meet など、KALVEN Vuro または Vuro 4K を使用する可能性のあるアプリケーションをすべて終了してください。</translation>
    </message>
    <message>
        <source>Extract the log file successfully!</source>
        <translation>ログをエクスポートしました。</translation>
    </message>
    <message>
        <source>Extract log failed, please try again later!</source>
        <translation>ログのエクスポートに失敗しました。しばらくしてからもう一度お試しください。</translation>
    </message>
    <message>
        <source>Extract the log file successfully and device will reboot now!</source>
        <translation>ログをエクスポートしました。デバイスを再起動します。</translation>
    </message>
    <message>
        <source>Restore Factory Settings</source>
        <translation>工場出荷時の設定に戻す</translation>
    </message>
    <message>
        <source>Do you want to reset all settings immediately?</source>
        <translation>すべての設定を今すぐリセットしますか？</translation>
    </message>
    <message>
        <source>Device is restoring the factory settings, please waiting...</source>
        <translation>デバイスを工場出荷時の設定に戻しています。しばらくお待ちください…</translation>
    </message>
    <message>
        <source>Factory reset successfully!</source>
        <translation>工場出荷時の設定に戻しました。</translation>
    </message>
    <message>
        <source>Please add the preset position among ±130° on the pan axis and ±60° on the pitch axis, otherwise the operation will fail.</source>
        <translation>パン軸 ±130°、チルト軸 ±60° の範囲内でポジションメモリを追加してください。範囲外では追加できません。</translation>
    </message>
    <message>
        <source>° and the preset addition is failed, which is beyond the recommended range. Please add a preset position within ±130° of the pan axis and ±60° of the pitch axis.</source>
        <translation>° で推奨範囲外のため、ポジションメモリを追加できませんでした。パン軸 ±130°、チルト軸 ±60° の範囲内で追加してください。</translation>
    </message>
    <message>
        <source>The current pitch axis is at </source>
        <translation>現在のチルト軸は </translation>
    </message>
    <message>
        <source>The current pan axis is at </source>
        <translation>現在のパン軸は </translation>
    </message>
    <message>
        <source>Verifying the firmware package, please wait...</source>
        <translation>ファームウェアパッケージを確認しています。しばらくお待ちください…</translation>
    </message>
    <message>
        <source>Factory reset failed, please try again later!</source>
        <translation>工場出荷時の設定に戻せませんでした。しばらくしてからもう一度お試しください。</translation>
    </message>
    <message>
        <source>Saved as %1 in the folder %2.</source>
        <translation>%2 フォルダに %1 として保存しました。</translation>
    </message>
</context>
<context>
    <name>MsgInfoUi</name>
    <message>
        <source>Message</source>
        <translation>メッセージ</translation>
    </message>
    <message>
        <source>No</source>
        <translation>いいえ</translation>
    </message>
    <message>
        <source>Yes</source>
        <translation>はい</translation>
    </message>
</context>
<context>
    <name>MsgProgressUi</name>
    <message>
        <source>Progress</source>
        <translation>進行状況</translation>
    </message>
    <message>
        <source>Downloading firmware</source>
        <translation>ファームウェアをダウンロード中</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Progress info</source>
        <translation>進行状況</translation>
    </message>
</context>
<context>
    <name>NotResponding</name>
    <message>
        <source>Device not responding</source>
        <translation>デバイスが応答しません</translation>
    </message>
    <message>
        <source>The device did not answer. Please check its connection and try again.</source>
        <translation>デバイスから応答がありません。接続を確認して、もう一度お試しください。</translation>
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
        <translation>削除</translation>
    </message>
    <message>
        <source>Rename</source>
        <translation>名前を変更</translation>
    </message>
    <message>
        <source>Add</source>
        <translation>追加</translation>
    </message>
    <message>
        <source>Preset Location </source>
        <translation>ポジションメモリ </translation>
    </message>
</context>
<context>
    <name>QHotkey</name>
    <message>
        <source>Failed to register %1. Error: %2</source>
        <translation>%1 の登録に失敗しました。エラー: %2</translation>
    </message>
    <message>
        <source>Failed to unregister %1. Error: %2</source>
        <translation>%1 の登録解除に失敗しました。エラー: %2</translation>
    </message>
</context>
<context>
    <name>RenameDialog</name>
    <message>
        <source>Rename</source>
        <translation>名前を変更</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>キャンセル</translation>
    </message>
    <message>
        <source>Please input name</source>
        <translation>名前を入力してください</translation>
    </message>
    <message>
        <source>The name was shortened to fit the button.</source>
        <translation>ボタンに収まるように名前を短くしました。</translation>
    </message>
</context>
<context>
    <name>ScreenMode</name>
    <message>
        <source>Screen Mode</source>
        <translation>画面モード</translation>
    </message>
    <message>
        <source>Landscape</source>
        <translation>横向き</translation>
    </message>
    <message>
        <source>Portrait</source>
        <translation>縦向き</translation>
    </message>
</context>
<context>
    <name>SystemSettingUi</name>
    <message>
        <source>System Setting</source>
        <translation>システム設定</translation>
    </message>
    <message>
        <source>Software Version</source>
        <translation>ソフトウェアバージョン</translation>
    </message>
    <message>
        <source>Update</source>
        <translation>更新</translation>
    </message>
    <message>
        <source>Firmware Version</source>
        <translation>ファームウェアバージョン</translation>
    </message>
    <message>
        <source>Device Auto Sleep</source>
        <translation>デバイスの自動スリープ</translation>
    </message>
    <message>
        <source>The device will automatically enter the sleep state after not working for the follow time </source>
        <translation>下の時間操作がないと、自動でスリープします</translation>
    </message>
    <message>
        <source>30 s</source>
        <translation>30 秒</translation>
    </message>
    <message>
        <source>2 min</source>
        <translation>2 分</translation>
    </message>
    <message>
        <source>10 min</source>
        <translation>10 分</translation>
    </message>
    <message>
        <source>Gesture Control-Locked Target</source>
        <translation>ジェスチャー-ターゲットロック</translation>
    </message>
    <message>
        <source>Gesture Control-Zoom</source>
        <translation>ジェスチャー-ズーム</translation>
    </message>
    <message>
        <source>Gesture Control-Zoom Factor</source>
        <translation>ジェスチャー-ズーム倍率</translation>
    </message>
    <message>
        <source>Tracking Mode</source>
        <translation>トラッキングモード</translation>
    </message>
    <message>
        <source>Standard Mode</source>
        <translation>標準モード</translation>
    </message>
    <message>
        <source>Camera Setting</source>
        <translation>カメラ設定</translation>
    </message>
    <message>
        <source>Screen Mode</source>
        <translation>画面モード</translation>
    </message>
    <message>
        <source>Landscape</source>
        <translation>横向き</translation>
    </message>
    <message>
        <source>Initial Position</source>
        <translation>初期位置</translation>
    </message>
    <message>
        <source>Noise Reduction</source>
        <translation>ノイズリダクション</translation>
    </message>
    <message>
        <source>Portrait Mode</source>
        <translation>縦向きモード</translation>
    </message>
    <message>
        <source>Global Hotkeys</source>
        <translation>グローバルホットキー</translation>
    </message>
    <message>
        <source>Remote Controller</source>
        <translation>リモコン</translation>
    </message>
    <message>
        <source>Language</source>
        <translation>言語</translation>
    </message>
    <message>
        <source>English</source>
        <translation>日本語</translation>
    </message>
    <message>
        <source>More</source>
        <translation>その他</translation>
    </message>
    <message>
        <source>Headroom Mode</source>
        <translation>ヘッドルームモード</translation>
    </message>
    <message>
        <source>Motion Mode</source>
        <translation>モーションモード</translation>
    </message>
    <message>
        <source>Portrait</source>
        <translation>縦向き</translation>
    </message>
    <message>
        <source>Tips</source>
        <translation>お知らせ</translation>
    </message>
    <message>
        <source>The device will automatically reboot to switch to the specified mode.</source>
        <translation>選択したモードに切り替えるため、デバイスは自動的に再起動します。</translation>
    </message>
    <message>
        <source>Yes</source>
        <translation>はい</translation>
    </message>
    <message>
        <source>No</source>
        <translation>いいえ</translation>
    </message>
    <message>
        <source>The device will reboot after switching the screen mode.

In portrait mode: 
The device can support 1x-3x zoom range.
</source>
        <translation>画面モードを切り替えると、デバイスが再起動します。

縦向きモードでは：
ズーム範囲は 1x～3x です。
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
縦向きモードに対応したソフトウェア：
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
        <translation>アップデート中は、OBS Studio、Zoom、Skype、Google Meet など、KALVEN Vuro または Vuro 4K を使用する可能性のあるアプリケーションをすべて終了してください。</translation>
    </message>
    <message>
        <source>Only compatible with 「KALVEN Vuro Remote Controller」! To purchase it, please go to </source>
        <translation>「KALVEN Vuro リモコン」専用です。ご購入はこちら：</translation>
    </message>
    <message>
        <source>The remote control keys may conflict with some software shortcuts keys. In case of conflict, please turn off or change other software shortcuts keys.
</source>
        <translation>リモコンのキーが他のソフトウェアのショートカットキーと競合する場合があります。競合する場合は、他のソフトウェアのショートカットキーをオフにするか変更してください。
</translation>
    </message>
    <message>
        <source>For example, the「Screen Rotation」shortcut key for「Intel ® Graphics Control Centre」</source>
        <translation>例：「インテル® グラフィックス・コントロール・センター」の「画面の回転」ショートカットキー</translation>
    </message>
    <message>
        <source>When using the remote control, some keys on the computer may not work properly. Do you want to continue using the remote control?</source>
        <translation>リモコンの使用中は、パソコンの一部のキーが正常に動作しない場合があります。リモコンの使用を続けますか？</translation>
    </message>
    <message>
        <source>On Linux the device leaves and comes back when it reboots: applications showing its video need to open it again.
</source>
        <translation>Linux では、デバイスは再起動時にいったん切断され、再接続されます。映像を表示しているアプリケーションでは、デバイスを開き直してください。
</translation>
    </message>
</context>
<context>
    <name>TrackingMode</name>
    <message>
        <source>Tracking Mode</source>
        <translation>トラッキングモード</translation>
    </message>
    <message>
        <source>Headroom Mode</source>
        <translation>ヘッドルームモード</translation>
    </message>
    <message>
        <source>Standard Mode</source>
        <translation>標準モード</translation>
    </message>
    <message>
        <source>Motion Mode</source>
        <translation>モーションモード</translation>
    </message>
</context>
<context>
    <name>UpgradeProgress</name>
    <message>
        <source>Start to upgrade. Please do not disconnect!</source>
        <translation>アップデートを開始します。デバイスを取り外さないでください。</translation>
    </message>
    <message>
        <source>Warning: Do not disconnect the device during upgrade, otherwise the device will crash!</source>
        <translation>警告：アップデート中はデバイスを取り外さないでください。デバイスが故障するおそれがあります。</translation>
    </message>
    <message>
        <source>Upgrade successfully!</source>
        <translation>アップデートが完了しました。</translation>
    </message>
    <message>
        <source>Upgrade failed, please try again later.</source>
        <translation>アップデートに失敗しました。しばらくしてからもう一度お試しください。</translation>
    </message>
    <message>
        <source>No response from device for a long time, please restart device and try again!</source>
        <translation>デバイスから長時間応答がありません。デバイスを再起動して、もう一度お試しください。</translation>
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
1 アップデート中はデバイスを取り外さないでください。デバイスが故障するおそれがあります。
2 アップデート中は、OBS Studio、Zoom、Skype、Google Meet など、デバイスを使用する可能性のあるアプリケーションをすべて終了してください。
</translation>
    </message>
    <message>
        <source>Upgrade failed, please try again later.</source>
        <translation>アップデートに失敗しました。しばらくしてからもう一度お試しください。</translation>
    </message>
</context>
<context>
    <name>ZoomCtrlPanel</name>
    <message>
        <source>Gesture Control-Zoom Factor</source>
        <translation>ジェスチャー-ズーム倍率</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>キャンセル</translation>
    </message>
    <message>
        <source>Done</source>
        <translation>完了</translation>
    </message>
</context>
<context>
    <name>vexa::pc::UvcDevice</name>
    <message>
        <source>Cannot get latest firmware info from server!</source>
        <translation>サーバーから最新のファームウェア情報を取得できません。</translation>
    </message>
    <message>
        <source>New firmware is available: </source>
        <translation>新しいファームウェア（</translation>
    </message>
    <message>
        <source>!</source>
        <translation>）があります。</translation>
    </message>
    <message>
        <source>Current firmware is up to date!</source>
        <translation>ファームウェアは最新です。</translation>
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
1 アップデート中はデバイスを取り外さないでください。デバイスが故障するおそれがあります。
2 アップデート中は、OBS Studio、Zoom、Skype、Google Meet など、デバイスを使用する可能性のあるアプリケーションをすべて終了してください。
</translation>
    </message>
    <message>
        <source>Warning: Please close any other programs that might use device!</source>
        <translation>警告：デバイスを使用している可能性のある他のプログラムを終了してください。</translation>
    </message>
    <message>
        <source>Upgrade failed, please try again later.</source>
        <translation>アップデートに失敗しました。しばらくしてからもう一度お試しください。</translation>
    </message>
    <message>
        <source>Upgrade successfully!</source>
        <translation>アップデートが完了しました。</translation>
    </message>
    <message>
        <source>The ugprade package is out of date.</source>
        <translation>アップデートパッケージが古くなっています。</translation>
    </message>
    <message>
        <source>Upgrade failed: this camera needs the upgrade helper file %1 from the camera maker, which is missing.</source>
        <translation>アップデートに失敗しました。このカメラには、カメラメーカーのアップデート補助ファイル %1 が必要ですが、見つかりません。</translation>
    </message>
    <message>
        <source>Upgrade failed: there is not enough free disk space. The upgrade needs %1 MB in %2, where %3 MB are free. Please free at least %4 MB and try again.</source>
        <translation>アップデートに失敗しました。ディスクの空き容量が不足しています。アップデートには %2 に %1 MB の空き容量が必要ですが、空きは %3 MB です。%4 MB 以上を空けてから、もう一度お試しください。</translation>
    </message>
</context>
</TS>
