<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de_DE" sourcelanguage="en_US">
<context>
    <name>AntiFlicker</name>
    <message>
        <source>Anti-Flicker</source>
        <translation>Anti-Flimmern</translation>
    </message>
    <message>
        <source>Off</source>
        <translation>Aus</translation>
    </message>
</context>
<context>
    <name>CamSettings</name>
    <message>
        <source>Camera Setting</source>
        <translation>Kameraeinstellungen</translation>
    </message>
    <message>
        <source>HDR</source>
        <translation>HDR</translation>
    </message>
    <message>
        <source>Focus</source>
        <translation>Fokus</translation>
    </message>
    <message>
        <source>Auto</source>
        <translation>Auto</translation>
    </message>
    <message>
        <source>Auto Focus Mode</source>
        <translation>Autofokus-Modus</translation>
    </message>
    <message>
        <source>Global</source>
        <translation>Global</translation>
    </message>
    <message>
        <source>Face</source>
        <translation>Gesicht</translation>
    </message>
    <message>
        <source>Manual Focus</source>
        <translation>Manueller Fokus</translation>
    </message>
    <message>
        <source>Exposure</source>
        <translation>Belichtung</translation>
    </message>
    <message>
        <source>Auto Exposure Mode</source>
        <translation>Belichtungsautomatik</translation>
    </message>
    <message>
        <source>Compensation</source>
        <translation>Korrektur</translation>
    </message>
    <message>
        <source>Shutter Speed</source>
        <translation>Verschlusszeit</translation>
    </message>
    <message>
        <source>ISO</source>
        <translation>ISO</translation>
    </message>
    <message>
        <source>Anti-Flicker</source>
        <translation>Anti-Flimmern</translation>
    </message>
    <message>
        <source>Off</source>
        <translation>Aus</translation>
    </message>
    <message>
        <source>White Balance</source>
        <translation>Weißabgleich</translation>
    </message>
    <message>
        <source>Color Temperature</source>
        <translation>Farbtemperatur</translation>
    </message>
    <message>
        <source>Image</source>
        <translation>Bild</translation>
    </message>
    <message>
        <source>Contrast</source>
        <translation>Kontrast</translation>
    </message>
    <message>
        <source>Saturation</source>
        <translation>Sättigung</translation>
    </message>
    <message>
        <source>Sharpness</source>
        <translation>Schärfe</translation>
    </message>
    <message>
        <source>Hue</source>
        <translation>Farbton</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>Done</source>
        <translation>Fertig</translation>
    </message>
</context>
<context>
    <name>DevButton</name>
    <message>
        <source>Rename</source>
        <translation>Umbenennen</translation>
    </message>
</context>
<context>
    <name>DevSleep</name>
    <message>
        <source>Device Sleep</source>
        <translation>Standby</translation>
    </message>
    <message>
        <source>Device is sleeping</source>
        <translation>Gerät im Standby</translation>
    </message>
    <message>
        <source>Resume</source>
        <translation>Aufwecken</translation>
    </message>
    <message>
        <source>Connect</source>
        <translation>Verbindung</translation>
    </message>
</context>
<context>
    <name>DownloadProgress</name>
    <message>
        <source>Downloading Firmware</source>
        <translation>Firmware wird heruntergeladen</translation>
    </message>
    <message>
        <source>Download error!</source>
        <translation>Downloadfehler!</translation>
    </message>
    <message>
        <source>0MB/s - %1MB, total %2MB</source>
        <translation>0 MB/s – %1 MB von %2 MB</translation>
    </message>
    <message>
        <source>0MB/s - 0MB, total %1MB</source>
        <translation>0 MB/s – 0 MB von %1 MB</translation>
    </message>
    <message>
        <source>%1MB/s - %2MB, total %3MB</source>
        <translation>%1 MB/s – %2 MB von %3 MB</translation>
    </message>
    <message>
        <source>Download timeout, please try again later!</source>
        <translation>Zeitüberschreitung beim Download. Bitte versuchen Sie es später erneut.</translation>
    </message>
</context>
<context>
    <name>ForMoreUi</name>
    <message>
        <source>More</source>
        <translation>Mehr</translation>
    </message>
    <message>
        <source>Export Log</source>
        <translation>Log exportieren</translation>
    </message>
    <message>
        <source>Upgrade Manual</source>
        <translation>Update-Anleitung</translation>
    </message>
    <message>
        <source>Firmware Upgrade</source>
        <translation>Firmware-Update</translation>
    </message>
    <message>
        <source>Restore Factory Settings</source>
        <translation>Werkseinstellungen</translation>
    </message>
</context>
<context>
    <name>GimbalCtrlPanel</name>
    <message>
        <source>Initial Position</source>
        <translation>Startposition</translation>
    </message>
    <message>
        <source>Gimbal Initial Position</source>
        <translation>Gimbal-Startposition</translation>
    </message>
    <message>
        <source>Zero</source>
        <translation>Mitte</translation>
    </message>
    <message>
        <source>Zoom Initial Position</source>
        <translation>Zoom-Startposition</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>Done</source>
        <translation>Fertig</translation>
    </message>
    <message>
        <source>Tips</source>
        <translation>Hinweis</translation>
    </message>
    <message>
        <source>Zero: Reset the gimbal to the center position

Initial: Reset the gimbal to the initial position</source>
        <translation>Mitte: setzt den Gimbal in die Mittelstellung zurück

Start: setzt den Gimbal in die Startposition zurück</translation>
    </message>
    <message>
        <source>Yes</source>
        <translation>Ja</translation>
    </message>
    <message>
        <source>The current pitch axis is at </source>
        <translation>Die Neigeachse steht bei </translation>
    </message>
    <message>
        <source>The current pan axis is at </source>
        <translation>Die Schwenkachse steht bei </translation>
    </message>
    <message>
        <source>° and the initial addition is failed, which is beyond the recommended range. Please add a initial position within ±130° of the pan axis and ±60° of the pitch axis.</source>
        <translation>° und damit außerhalb des empfohlenen Bereichs; die Startposition wurde nicht gespeichert. Wählen Sie eine Startposition innerhalb von ±130° Schwenk und ±60° Neigung.</translation>
    </message>
</context>
<context>
    <name>GlobalParams</name>
    <message>
        <source>Preset Location </source>
        <translation>Voreingestellter </translation>
    </message>
</context>
<context>
    <name>HotKeyList</name>
    <message>
        <source>Hotkeys List</source>
        <translation>Tastenkürzel</translation>
    </message>
    <message>
        <source>Global/Local shortcut switch</source>
        <translation>Globale/lokale Tastenkürzel umschalten</translation>
    </message>
    <message>
        <source>Device 1</source>
        <translation>Gerät 1</translation>
    </message>
    <message>
        <source>Device 2</source>
        <translation>Gerät 2</translation>
    </message>
    <message>
        <source>Device 3</source>
        <translation>Gerät 3</translation>
    </message>
    <message>
        <source>Device 4</source>
        <translation>Gerät 4</translation>
    </message>
    <message>
        <source>Gimbal reset</source>
        <translation>Gimbal zurücksetzen</translation>
    </message>
    <message>
        <source>AI lock/unlock</source>
        <translation>KI-Ziel sperren/entsperren</translation>
    </message>
    <message>
        <source>Zoom in</source>
        <translation>Heranzoomen</translation>
    </message>
    <message>
        <source>Zoom out</source>
        <translation>Herauszoomen</translation>
    </message>
    <message>
        <source>Zoom max</source>
        <translation>Maximaler Zoom</translation>
    </message>
    <message>
        <source>Zoom min</source>
        <translation>Minimaler Zoom</translation>
    </message>
    <message>
        <source>Trigger preset position 1</source>
        <translation>Position 1 aufrufen</translation>
    </message>
    <message>
        <source>Trigger preset position 2</source>
        <translation>Position 2 aufrufen</translation>
    </message>
    <message>
        <source>Trigger preset position 3</source>
        <translation>Position 3 aufrufen</translation>
    </message>
    <message>
        <source>Gimbal move up</source>
        <translation>Gimbal nach oben</translation>
    </message>
    <message>
        <source>Gimbal move down</source>
        <translation>Gimbal nach unten</translation>
    </message>
    <message>
        <source>Gimbal move left</source>
        <translation>Gimbal nach links</translation>
    </message>
    <message>
        <source>Gimbal move right</source>
        <translation>Gimbal nach rechts</translation>
    </message>
    <message>
        <source>Device Sleep/Resume</source>
        <translation>Standby/Aufwecken</translation>
    </message>
    <message>
        <source>Activate/Deactivate Gesture Control-Locked Target</source>
        <translation>Gestensteuerung – Zielsperre ein/aus</translation>
    </message>
    <message>
        <source>Activate/Deactivate Gesture Control-Zoom</source>
        <translation>Gestensteuerung – Zoom ein/aus</translation>
    </message>
</context>
<context>
    <name>Language</name>
    <message>
        <source>Language</source>
        <translation>Sprache</translation>
    </message>
</context>
<context>
    <name>MainUserUi</name>
    <message>
        <source>Connect</source>
        <translation>Verbindung</translation>
    </message>
    <message>
        <source>Smart Shooting</source>
        <translation>Intelligente Aufnahme</translation>
    </message>
    <message>
        <source>Device Status</source>
        <translation>Gerätestatus</translation>
    </message>
    <message>
        <source>Gimbal Control</source>
        <translation>Gimbal-Steuerung</translation>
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
        <translation>KI-Tracking</translation>
    </message>
    <message>
        <source>Gimbal Reset</source>
        <translation>Gimbal zurücksetzen</translation>
    </message>
    <message>
        <source>Sleep</source>
        <translation>Standby</translation>
    </message>
    <message>
        <source>Tap Lock</source>
        <translation>Sperren</translation>
    </message>
    <message>
        <source>Reset</source>
        <translation>Zurücksetzen</translation>
    </message>
    <message>
        <source>Preset Position</source>
        <translation>Voreingestellte Positionen</translation>
    </message>
    <message>
        <source>Add</source>
        <translation>Hinzufügen</translation>
    </message>
    <message>
        <source>None</source>
        <translation>Keine</translation>
    </message>
    <message>
        <source>Tap Unlock</source>
        <translation>Entsperren</translation>
    </message>
    <message>
        <source>Tips</source>
        <translation>Hinweis</translation>
    </message>
    <message>
        <source>Please upgrade to the v</source>
        <translation>Bitte aktualisieren Sie auf v</translation>
    </message>
    <message>
        <source> or higher for new features with your Vistrel.</source>
        <translation> oder höher, um die neuen Funktionen von Vistrel zu nutzen.</translation>
    </message>
    <message>
        <source>Preset Location </source>
        <translation>Voreingestellter </translation>
    </message>
    <message>
        <source>Please make sure that you close all applications that may use KALVEN Vuro or Vuro 4K during the upgrade, such as OBS Studio, Zoom, Skype, and Google Meet, etc.</source>
        <translation>Schließen Sie während des Updates alle Anwendungen, die KALVEN Vuro oder Vuro 4K verwenden könnten, z. B. OBS Studio, Zoom, Skype und Google Meet.</translation>
    </message>
    <message>
        <source>Yes</source>
        <translation>Ja</translation>
    </message>
    <message>
        <source>No Device Connected</source>
        <translation>Kein Gerät verbunden</translation>
    </message>
    <message>
        <source>Please insert device first and try again!</source>
        <translation>Bitte schließen Sie zuerst ein Gerät an und versuchen Sie es erneut.</translation>
    </message>
    <message>
        <source>Firmware upgrade info</source>
        <translation>Firmware-Update</translation>
    </message>
    <message>
        <source>Downloading Firmware</source>
        <translation>Firmware wird heruntergeladen</translation>
    </message>
    <message>
        <source>Choose Firmware</source>
        <translation>Firmware auswählen</translation>
    </message>
    <message>
        <source>Firmware Invalid</source>
        <translation>Ungültige Firmware</translation>
    </message>
    <message>
        <source>Please select valid firmware package and try again!</source>
        <translation>Bitte wählen Sie ein gültiges Firmware-Paket und versuchen Sie es erneut.</translation>
    </message>
    <message>
        <source>Software upgrade info</source>
        <translation>Software-Update</translation>
    </message>
    <message>
        <source>New software is available: </source>
        <translation>Neue Software verfügbar: </translation>
    </message>
    <message>
        <source>!</source>
        <translation>!</translation>
    </message>
    <message>
        <source>Choose Storage Path</source>
        <translation>Speicherort auswählen</translation>
    </message>
    <message>
        <source>Downloading Software</source>
        <translation>Software wird heruntergeladen</translation>
    </message>
    <message>
        <source>Extracting Log</source>
        <translation>Log wird exportiert</translation>
    </message>
    <message>
        <source>Please wait and keep the device connected!</source>
        <translation>Bitte warten und das Gerät nicht trennen!</translation>
    </message>
    <message>
        <source>Please make sure that you close all applications that may use KALVEN Vuro or Vuro 4K during the log export, such as OBS Studio, Zoom, Skype, and Google Meet, etc.</source>
        <translation>Schließen Sie während des Log-Exports alle Anwendungen, die KALVEN Vuro oder Vuro 4K verwenden könnten, z. B. OBS Studio, Zoom, Skype und Google Meet.</translation>
    </message>
    <message>
        <source>Extract the log file successfully!</source>
        <translation>Log erfolgreich exportiert!</translation>
    </message>
    <message>
        <source>Extract log failed, please try again later!</source>
        <translation>Log-Export fehlgeschlagen. Bitte versuchen Sie es später erneut.</translation>
    </message>
    <message>
        <source>Extract the log file successfully and device will reboot now!</source>
        <translation>Log erfolgreich exportiert. Das Gerät wird jetzt neu gestartet.</translation>
    </message>
    <message>
        <source>Restore Factory Settings</source>
        <translation>Werkseinstellungen wiederherstellen</translation>
    </message>
    <message>
        <source>Do you want to reset all settings immediately?</source>
        <translation>Möchten Sie jetzt alle Einstellungen zurücksetzen?</translation>
    </message>
    <message>
        <source>Device is restoring the factory settings, please waiting...</source>
        <translation>Das Gerät wird auf Werkseinstellungen zurückgesetzt. Bitte warten …</translation>
    </message>
    <message>
        <source>Factory reset successfully!</source>
        <translation>Auf Werkseinstellungen zurückgesetzt!</translation>
    </message>
    <message>
        <source>Please add the preset position among ±130° on the pan axis and ±60° on the pitch axis, otherwise the operation will fail.</source>
        <translation>Fügen Sie Positionen innerhalb von ±130° Schwenk und ±60° Neigung hinzu, sonst schlägt der Vorgang fehl.</translation>
    </message>
    <message>
        <source>° and the preset addition is failed, which is beyond the recommended range. Please add a preset position within ±130° of the pan axis and ±60° of the pitch axis.</source>
        <translation>° und damit außerhalb des empfohlenen Bereichs; die Position wurde nicht hinzugefügt. Fügen Sie Positionen innerhalb von ±130° Schwenk und ±60° Neigung hinzu.</translation>
    </message>
    <message>
        <source>The current pitch axis is at </source>
        <translation>Die Neigeachse steht bei </translation>
    </message>
    <message>
        <source>The current pan axis is at </source>
        <translation>Die Schwenkachse steht bei </translation>
    </message>
    <message>
        <source>Verifying the firmware package, please wait...</source>
        <translation>Das Firmware-Paket wird geprüft. Bitte warten …</translation>
    </message>
    <message>
        <source>Factory reset failed, please try again later!</source>
        <translation>Zurücksetzen fehlgeschlagen. Bitte versuchen Sie es später erneut.</translation>
    </message>
    <message>
        <source>Saved as %1 in the folder %2.</source>
        <translation>Gespeichert als %1 im Ordner %2.</translation>
    </message>
</context>
<context>
    <name>MsgInfoUi</name>
    <message>
        <source>Message</source>
        <translation>Meldung</translation>
    </message>
    <message>
        <source>No</source>
        <translation>Nein</translation>
    </message>
    <message>
        <source>Yes</source>
        <translation>Ja</translation>
    </message>
</context>
<context>
    <name>MsgProgressUi</name>
    <message>
        <source>Progress</source>
        <translation>Fortschritt</translation>
    </message>
    <message>
        <source>Downloading firmware</source>
        <translation>Firmware wird heruntergeladen</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Progress info</source>
        <translation>Fortschritt</translation>
    </message>
</context>
<context>
    <name>NotResponding</name>
    <message>
        <source>Device not responding</source>
        <translation>Gerät reagiert nicht</translation>
    </message>
    <message>
        <source>The device did not answer. Please check its connection and try again.</source>
        <translation>Das Gerät hat nicht geantwortet. Bitte prüfen Sie die Verbindung und versuchen Sie es erneut.</translation>
    </message>
</context>
<context>
    <name>PresetPosition</name>
    <message>
        <source>Update</source>
        <translation>Aktualisieren</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Löschen</translation>
    </message>
    <message>
        <source>Rename</source>
        <translation>Umbenennen</translation>
    </message>
    <message>
        <source>Add</source>
        <translation>Hinzufügen</translation>
    </message>
    <message>
        <source>Preset Location </source>
        <translation>Voreingestellter </translation>
    </message>
</context>
<context>
    <name>QHotkey</name>
    <message>
        <source>Failed to register %1. Error: %2</source>
        <translation>%1 konnte nicht registriert werden. Fehler: %2</translation>
    </message>
    <message>
        <source>Failed to unregister %1. Error: %2</source>
        <translation>%1 konnte nicht abgemeldet werden. Fehler: %2</translation>
    </message>
</context>
<context>
    <name>RenameDialog</name>
    <message>
        <source>Rename</source>
        <translation>Umbenennen</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>Please input name</source>
        <translation>Bitte Namen eingeben</translation>
    </message>
    <message>
        <source>The name was shortened to fit the button.</source>
        <translation>Der Name wurde gekürzt, damit er auf die Schaltfläche passt.</translation>
    </message>
</context>
<context>
    <name>ScreenMode</name>
    <message>
        <source>Screen Mode</source>
        <translation>Bildausrichtung</translation>
    </message>
    <message>
        <source>Landscape</source>
        <translation>Querformat</translation>
    </message>
    <message>
        <source>Portrait</source>
        <translation>Hochformat</translation>
    </message>
</context>
<context>
    <name>SystemSettingUi</name>
    <message>
        <source>System Setting</source>
        <translation>Systemeinstellungen</translation>
    </message>
    <message>
        <source>Software Version</source>
        <translation>Softwareversion</translation>
    </message>
    <message>
        <source>Update</source>
        <translation>Aktualisieren</translation>
    </message>
    <message>
        <source>Firmware Version</source>
        <translation>Firmwareversion</translation>
    </message>
    <message>
        <source>Device Auto Sleep</source>
        <translation>Automatischer Standby-Modus</translation>
    </message>
    <message>
        <source>The device will automatically enter the sleep state after not working for the follow time </source>
        <translation>Nach dieser Zeit ohne Nutzung wechselt das Gerät in den Standby-Modus:</translation>
    </message>
    <message>
        <source>30 s</source>
        <translation>30 s</translation>
    </message>
    <message>
        <source>2 min</source>
        <translation>2 Min.</translation>
    </message>
    <message>
        <source>10 min</source>
        <translation>10 Min.</translation>
    </message>
    <message>
        <source>Gesture Control-Locked Target</source>
        <translation>Gestensteuerung – Zielsperre</translation>
    </message>
    <message>
        <source>Gesture Control-Zoom</source>
        <translation>Gestensteuerung – Zoom</translation>
    </message>
    <message>
        <source>Gesture Control-Zoom Factor</source>
        <translation>Gestensteuerung – Zoomfaktor</translation>
    </message>
    <message>
        <source>Tracking Mode</source>
        <translation>Tracking-Modus</translation>
    </message>
    <message>
        <source>Standard Mode</source>
        <translation>Standardmodus</translation>
    </message>
    <message>
        <source>Camera Setting</source>
        <translation>Kameraeinstellungen</translation>
    </message>
    <message>
        <source>Screen Mode</source>
        <translation>Bildausrichtung</translation>
    </message>
    <message>
        <source>Landscape</source>
        <translation>Querformat</translation>
    </message>
    <message>
        <source>Initial Position</source>
        <translation>Startposition</translation>
    </message>
    <message>
        <source>Noise Reduction</source>
        <translation>Rauschunterdrückung</translation>
    </message>
    <message>
        <source>Portrait Mode</source>
        <translation>Hochformat</translation>
    </message>
    <message>
        <source>Global Hotkeys</source>
        <translation>Globale Tastenkürzel</translation>
    </message>
    <message>
        <source>Remote Controller</source>
        <translation>Fernbedienung</translation>
    </message>
    <message>
        <source>Language</source>
        <translation>Sprache</translation>
    </message>
    <message>
        <source>English</source>
        <translation>Deutsch</translation>
    </message>
    <message>
        <source>More</source>
        <translation>Mehr</translation>
    </message>
    <message>
        <source>Headroom Mode</source>
        <translation>Kopfraum-Modus</translation>
    </message>
    <message>
        <source>Motion Mode</source>
        <translation>Bewegungsmodus</translation>
    </message>
    <message>
        <source>Portrait</source>
        <translation>Hochformat</translation>
    </message>
    <message>
        <source>Tips</source>
        <translation>Hinweis</translation>
    </message>
    <message>
        <source>The device will automatically reboot to switch to the specified mode.</source>
        <translation>Das Gerät startet automatisch neu, um in den gewählten Modus zu wechseln.</translation>
    </message>
    <message>
        <source>Yes</source>
        <translation>Ja</translation>
    </message>
    <message>
        <source>No</source>
        <translation>Nein</translation>
    </message>
    <message>
        <source>The device will reboot after switching the screen mode.

In portrait mode: 
The device can support 1x-3x zoom range.
</source>
        <translation>Nach dem Wechsel der Bildausrichtung startet das Gerät neu.

Im Hochformat:
Zoombereich 1x–3x.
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
Im Hochformat unterstützte Software:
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
        <translation>Schließen Sie während des Updates alle Anwendungen, die KALVEN Vuro oder Vuro 4K verwenden könnten, z. B. OBS Studio, Zoom, Skype und Google Meet.</translation>
    </message>
    <message>
        <source>Only compatible with 「KALVEN Vuro Remote Controller」! To purchase it, please go to </source>
        <translation>Nur mit der „KALVEN Vuro Fernbedienung“ kompatibel! Erhältlich unter </translation>
    </message>
    <message>
        <source>The remote control keys may conflict with some software shortcuts keys. In case of conflict, please turn off or change other software shortcuts keys.
</source>
        <translation>Die Tasten der Fernbedienung können mit Tastenkürzeln anderer Programme kollidieren. Schalten Sie diese Tastenkürzel in diesem Fall aus oder ändern Sie sie.
</translation>
    </message>
    <message>
        <source>For example, the「Screen Rotation」shortcut key for「Intel ® Graphics Control Centre」</source>
        <translation>Zum Beispiel das Tastenkürzel „Bildschirmdrehung“ der „Intel® Grafik-Kontrollzentrale“</translation>
    </message>
    <message>
        <source>When using the remote control, some keys on the computer may not work properly. Do you want to continue using the remote control?</source>
        <translation>Während die Fernbedienung aktiv ist, funktionieren einige Tasten des Computers eventuell nicht richtig. Fernbedienung weiter verwenden?</translation>
    </message>
    <message>
        <source>On Linux the device leaves and comes back when it reboots: applications showing its video need to open it again.
</source>
        <translation>Unter Linux trennt sich das Gerät beim Neustart und verbindet sich wieder: Anwendungen, die sein Bild zeigen, müssen es neu öffnen.
</translation>
    </message>
</context>
<context>
    <name>TrackingMode</name>
    <message>
        <source>Tracking Mode</source>
        <translation>Tracking-Modus</translation>
    </message>
    <message>
        <source>Headroom Mode</source>
        <translation>Kopfraum-Modus</translation>
    </message>
    <message>
        <source>Standard Mode</source>
        <translation>Standardmodus</translation>
    </message>
    <message>
        <source>Motion Mode</source>
        <translation>Bewegungsmodus</translation>
    </message>
</context>
<context>
    <name>UpgradeProgress</name>
    <message>
        <source>Start to upgrade. Please do not disconnect!</source>
        <translation>Das Update beginnt. Bitte das Gerät nicht trennen!</translation>
    </message>
    <message>
        <source>Warning: Do not disconnect the device during upgrade, otherwise the device will crash!</source>
        <translation>Warnung: Trennen Sie das Gerät während des Updates nicht, sonst kann es beschädigt werden!</translation>
    </message>
    <message>
        <source>Upgrade successfully!</source>
        <translation>Update erfolgreich!</translation>
    </message>
    <message>
        <source>Upgrade failed, please try again later.</source>
        <translation>Update fehlgeschlagen. Bitte versuchen Sie es später erneut.</translation>
    </message>
    <message>
        <source>No response from device for a long time, please restart device and try again!</source>
        <translation>Das Gerät antwortet nicht. Bitte starten Sie es neu und versuchen Sie es erneut.</translation>
    </message>
</context>
<context>
    <name>UvcUpgradeProgress</name>
    <message>
        <source>Warning:
1 Do not disconnect the device during upgrade, otherwise the device will crash!
2 Please make sure that you close all applications that may use device during upgrade, such as OBS Studio, Zoom, Skype, and Google Meet, etc.
</source>
        <translation>Warnung:
1 Trennen Sie das Gerät während des Updates nicht, sonst kann es beschädigt werden!
2 Schließen Sie während des Updates alle Anwendungen, die das Gerät verwenden könnten, z. B. OBS Studio, Zoom, Skype und Google Meet.
</translation>
    </message>
    <message>
        <source>Upgrade failed, please try again later.</source>
        <translation>Update fehlgeschlagen. Bitte versuchen Sie es später erneut.</translation>
    </message>
</context>
<context>
    <name>ZoomCtrlPanel</name>
    <message>
        <source>Gesture Control-Zoom Factor</source>
        <translation>Gestensteuerung – Zoomfaktor</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>Done</source>
        <translation>Fertig</translation>
    </message>
</context>
<context>
    <name>vexa::pc::UvcDevice</name>
    <message>
        <source>Cannot get latest firmware info from server!</source>
        <translation>Die Informationen zur neuesten Firmware konnten nicht vom Server abgerufen werden.</translation>
    </message>
    <message>
        <source>New firmware is available: </source>
        <translation>Neue Firmware verfügbar: </translation>
    </message>
    <message>
        <source>!</source>
        <translation>!</translation>
    </message>
    <message>
        <source>Current firmware is up to date!</source>
        <translation>Die Firmware ist auf dem neuesten Stand!</translation>
    </message>
</context>
<context>
    <name>vexa::pc::UvcPatchUpgrade</name>
    <message>
        <source>Warning:
1 Do not disconnect the device during upgrade, otherwise the device will crash!
2 Please make sure that you close all applications that may use device during upgrade, such as OBS Studio, Zoom, Skype, and Google Meet, etc.
</source>
        <translation>Warnung:
1 Trennen Sie das Gerät während des Updates nicht, sonst kann es beschädigt werden!
2 Schließen Sie während des Updates alle Anwendungen, die das Gerät verwenden könnten, z. B. OBS Studio, Zoom, Skype und Google Meet.
</translation>
    </message>
    <message>
        <source>Warning: Please close any other programs that might use device!</source>
        <translation>Warnung: Bitte schließen Sie alle anderen Programme, die das Gerät verwenden könnten!</translation>
    </message>
    <message>
        <source>Upgrade failed, please try again later.</source>
        <translation>Update fehlgeschlagen. Bitte versuchen Sie es später erneut.</translation>
    </message>
    <message>
        <source>Upgrade successfully!</source>
        <translation>Update erfolgreich!</translation>
    </message>
    <message>
        <source>The ugprade package is out of date.</source>
        <translation>Das Update-Paket ist veraltet.</translation>
    </message>
    <message>
        <source>Upgrade failed: this camera needs the upgrade helper file %1 from the camera maker, which is missing.</source>
        <translation>Update fehlgeschlagen: Diese Kamera benötigt die Update-Hilfsdatei %1 des Kameraherstellers, die fehlt.</translation>
    </message>
    <message>
        <source>Upgrade failed: there is not enough free disk space. The upgrade needs %1 MB in %2, where %3 MB are free. Please free at least %4 MB and try again.</source>
        <translation>Update fehlgeschlagen: Es ist nicht genügend freier Speicherplatz vorhanden. Das Update benötigt %1 MB in %2, dort sind %3 MB frei. Bitte geben Sie mindestens %4 MB frei und versuchen Sie es erneut.</translation>
    </message>
</context>
</TS>
