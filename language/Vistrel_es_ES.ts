<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="es_ES" sourcelanguage="en_US">
<context>
    <name>AntiFlicker</name>
    <message>
        <source>Anti-Flicker</source>
        <translation>Antiparpadeo</translation>
    </message>
    <message>
        <source>Off</source>
        <translation>Apagado</translation>
    </message>
</context>
<context>
    <name>CamSettings</name>
    <message>
        <source>Camera Setting</source>
        <translation>Ajustes de cámara</translation>
    </message>
    <message>
        <source>HDR</source>
        <translation>HDR</translation>
    </message>
    <message>
        <source>Focus</source>
        <translation>Enfoque</translation>
    </message>
    <message>
        <source>Auto</source>
        <translation>Auto</translation>
    </message>
    <message>
        <source>Auto Focus Mode</source>
        <translation>Modo de autoenfoque</translation>
    </message>
    <message>
        <source>Global</source>
        <translation>Global</translation>
    </message>
    <message>
        <source>Face</source>
        <translation>Rostro</translation>
    </message>
    <message>
        <source>Manual Focus</source>
        <translation>Enfoque manual</translation>
    </message>
    <message>
        <source>Exposure</source>
        <translation>Exposición</translation>
    </message>
    <message>
        <source>Auto Exposure Mode</source>
        <translation>Modo de autoexposición</translation>
    </message>
    <message>
        <source>Compensation</source>
        <translation>Compensación</translation>
    </message>
    <message>
        <source>Shutter Speed</source>
        <translation>Vel. de obturación</translation>
    </message>
    <message>
        <source>ISO</source>
        <translation>ISO</translation>
    </message>
    <message>
        <source>Anti-Flicker</source>
        <translation>Antiparpadeo</translation>
    </message>
    <message>
        <source>Off</source>
        <translation>Apagado</translation>
    </message>
    <message>
        <source>White Balance</source>
        <translation>Balance de blancos</translation>
    </message>
    <message>
        <source>Color Temperature</source>
        <translation>Temp. de color</translation>
    </message>
    <message>
        <source>Image</source>
        <translation>Imagen</translation>
    </message>
    <message>
        <source>Contrast</source>
        <translation>Contraste</translation>
    </message>
    <message>
        <source>Saturation</source>
        <translation>Saturación</translation>
    </message>
    <message>
        <source>Sharpness</source>
        <translation>Nitidez</translation>
    </message>
    <message>
        <source>Hue</source>
        <translation>Tono</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancelar</translation>
    </message>
    <message>
        <source>Done</source>
        <translation>Listo</translation>
    </message>
</context>
<context>
    <name>DevButton</name>
    <message>
        <source>Rename</source>
        <translation>Renombrar</translation>
    </message>
</context>
<context>
    <name>DevSleep</name>
    <message>
        <source>Device Sleep</source>
        <translation>Reposo del dispositivo</translation>
    </message>
    <message>
        <source>Device is sleeping</source>
        <translation>Dispositivo en reposo</translation>
    </message>
    <message>
        <source>Resume</source>
        <translation>Reanudar</translation>
    </message>
    <message>
        <source>Connect</source>
        <translation>Conexión</translation>
    </message>
</context>
<context>
    <name>DownloadProgress</name>
    <message>
        <source>Downloading Firmware</source>
        <translation>Descargando firmware</translation>
    </message>
    <message>
        <source>Download error!</source>
        <translation>¡Error de descarga!</translation>
    </message>
    <message>
        <source>0MB/s - %1MB, total %2MB</source>
        <translation>0 MB/s - %1 MB de %2 MB</translation>
    </message>
    <message>
        <source>0MB/s - 0MB, total %1MB</source>
        <translation>0 MB/s - 0 MB de %1 MB</translation>
    </message>
    <message>
        <source>%1MB/s - %2MB, total %3MB</source>
        <translation>%1 MB/s - %2 MB de %3 MB</translation>
    </message>
    <message>
        <source>Download timeout, please try again later!</source>
        <translation>Se agotó el tiempo de descarga. Inténtelo de nuevo más tarde.</translation>
    </message>
</context>
<context>
    <name>ForMoreUi</name>
    <message>
        <source>More</source>
        <translation>Más</translation>
    </message>
    <message>
        <source>Export Log</source>
        <translation>Exportar registro</translation>
    </message>
    <message>
        <source>Upgrade Manual</source>
        <translation>Guía de actualización</translation>
    </message>
    <message>
        <source>Firmware Upgrade</source>
        <translation>Actualizar firmware</translation>
    </message>
    <message>
        <source>Restore Factory Settings</source>
        <translation>Restablecer de fábrica</translation>
    </message>
</context>
<context>
    <name>GimbalCtrlPanel</name>
    <message>
        <source>Initial Position</source>
        <translation>Posición inicial</translation>
    </message>
    <message>
        <source>Gimbal Initial Position</source>
        <translation>Posición inicial del gimbal</translation>
    </message>
    <message>
        <source>Zero</source>
        <translation>Centrar</translation>
    </message>
    <message>
        <source>Zoom Initial Position</source>
        <translation>Posición inicial del zoom</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancelar</translation>
    </message>
    <message>
        <source>Done</source>
        <translation>Listo</translation>
    </message>
    <message>
        <source>Tips</source>
        <translation>Aviso</translation>
    </message>
    <message>
        <source>Zero: Reset the gimbal to the center position

Initial: Reset the gimbal to the initial position</source>
        <translation>Centrar: devuelve el gimbal a la posición central

Inicial: devuelve el gimbal a la posición inicial</translation>
    </message>
    <message>
        <source>Yes</source>
        <translation>Sí</translation>
    </message>
    <message>
        <source>The current pitch axis is at </source>
        <translation>El eje de inclinación está en </translation>
    </message>
    <message>
        <source>The current pan axis is at </source>
        <translation>El eje de giro está en </translation>
    </message>
    <message>
        <source>° and the initial addition is failed, which is beyond the recommended range. Please add a initial position within ±130° of the pan axis and ±60° of the pitch axis.</source>
        <translation>°, fuera del rango recomendado, y no se pudo guardar la posición inicial. Elija una posición inicial dentro de ±130° en el eje de giro y ±60° en el eje de inclinación.</translation>
    </message>
</context>
<context>
    <name>GlobalParams</name>
    <message>
        <source>Preset Location </source>
        <translation>Posición </translation>
    </message>
</context>
<context>
    <name>HotKeyList</name>
    <message>
        <source>Hotkeys List</source>
        <translation>Lista de atajos</translation>
    </message>
    <message>
        <source>Global/Local shortcut switch</source>
        <translation>Cambiar entre atajos globales y locales</translation>
    </message>
    <message>
        <source>Device 1</source>
        <translation>Dispositivo 1</translation>
    </message>
    <message>
        <source>Device 2</source>
        <translation>Dispositivo 2</translation>
    </message>
    <message>
        <source>Device 3</source>
        <translation>Dispositivo 3</translation>
    </message>
    <message>
        <source>Device 4</source>
        <translation>Dispositivo 4</translation>
    </message>
    <message>
        <source>Gimbal reset</source>
        <translation>Restablecer gimbal</translation>
    </message>
    <message>
        <source>AI lock/unlock</source>
        <translation>Fijar/liberar objetivo IA</translation>
    </message>
    <message>
        <source>Zoom in</source>
        <translation>Acercar</translation>
    </message>
    <message>
        <source>Zoom out</source>
        <translation>Alejar</translation>
    </message>
    <message>
        <source>Zoom max</source>
        <translation>Zoom máximo</translation>
    </message>
    <message>
        <source>Zoom min</source>
        <translation>Zoom mínimo</translation>
    </message>
    <message>
        <source>Trigger preset position 1</source>
        <translation>Ir a la posición 1</translation>
    </message>
    <message>
        <source>Trigger preset position 2</source>
        <translation>Ir a la posición 2</translation>
    </message>
    <message>
        <source>Trigger preset position 3</source>
        <translation>Ir a la posición 3</translation>
    </message>
    <message>
        <source>Gimbal move up</source>
        <translation>Mover gimbal arriba</translation>
    </message>
    <message>
        <source>Gimbal move down</source>
        <translation>Mover gimbal abajo</translation>
    </message>
    <message>
        <source>Gimbal move left</source>
        <translation>Mover gimbal a la izquierda</translation>
    </message>
    <message>
        <source>Gimbal move right</source>
        <translation>Mover gimbal a la derecha</translation>
    </message>
    <message>
        <source>Device Sleep/Resume</source>
        <translation>Poner en reposo/reanudar</translation>
    </message>
    <message>
        <source>Activate/Deactivate Gesture Control-Locked Target</source>
        <translation>Activar/desactivar gestos: fijar objetivo</translation>
    </message>
    <message>
        <source>Activate/Deactivate Gesture Control-Zoom</source>
        <translation>Activar/desactivar gestos: zoom</translation>
    </message>
</context>
<context>
    <name>Language</name>
    <message>
        <source>Language</source>
        <translation>Idioma</translation>
    </message>
</context>
<context>
    <name>MainUserUi</name>
    <message>
        <source>Connect</source>
        <translation>Conexión</translation>
    </message>
    <message>
        <source>Smart Shooting</source>
        <translation>Captura inteligente</translation>
    </message>
    <message>
        <source>Device Status</source>
        <translation>Estado del dispositivo</translation>
    </message>
    <message>
        <source>Gimbal Control</source>
        <translation>Control del gimbal</translation>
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
        <translation>Seguimiento IA</translation>
    </message>
    <message>
        <source>Gimbal Reset</source>
        <translation>Restablecer gimbal</translation>
    </message>
    <message>
        <source>Sleep</source>
        <translation>Reposo</translation>
    </message>
    <message>
        <source>Tap Lock</source>
        <translation>Fijar</translation>
    </message>
    <message>
        <source>Reset</source>
        <translation>Restablecer</translation>
    </message>
    <message>
        <source>Preset Position</source>
        <translation>Posiciones predefinidas</translation>
    </message>
    <message>
        <source>Add</source>
        <translation>Añadir</translation>
    </message>
    <message>
        <source>None</source>
        <translation>Vacío</translation>
    </message>
    <message>
        <source>Tap Unlock</source>
        <translation>Liberar</translation>
    </message>
    <message>
        <source>Tips</source>
        <translation>Aviso</translation>
    </message>
    <message>
        <source>Please upgrade to the v</source>
        <translation>Actualice a la v</translation>
    </message>
    <message>
        <source> or higher for new features with your Vistrel.</source>
        <translation> o posterior para usar las nuevas funciones de Vistrel.</translation>
    </message>
    <message>
        <source>Preset Location </source>
        <translation>Posición </translation>
    </message>
    <message>
        <source>Please make sure that you close all applications that may use KALVEN Vuro or Vuro 4K during the upgrade, such as OBS Studio, Zoom, Skype, and Google Meet, etc.</source>
        <translation>Durante la actualización, cierre todas las aplicaciones que puedan usar KALVEN Vuro o Vuro 4K, como OBS Studio, Zoom, Skype o Google Meet.</translation>
    </message>
    <message>
        <source>Yes</source>
        <translation>Sí</translation>
    </message>
    <message>
        <source>No Device Connected</source>
        <translation>Ningún dispositivo conectado</translation>
    </message>
    <message>
        <source>Please insert device first and try again!</source>
        <translation>Conecte primero un dispositivo e inténtelo de nuevo.</translation>
    </message>
    <message>
        <source>Firmware upgrade info</source>
        <translation>Actualización de firmware</translation>
    </message>
    <message>
        <source>Downloading Firmware</source>
        <translation>Descargando firmware</translation>
    </message>
    <message>
        <source>Choose Firmware</source>
        <translation>Seleccionar firmware</translation>
    </message>
    <message>
        <source>Firmware Invalid</source>
        <translation>Firmware no válido</translation>
    </message>
    <message>
        <source>Please select valid firmware package and try again!</source>
        <translation>Seleccione un paquete de firmware válido e inténtelo de nuevo.</translation>
    </message>
    <message>
        <source>Software upgrade info</source>
        <translation>Actualización de software</translation>
    </message>
    <message>
        <source>New software is available: </source>
        <translation>¡Nuevo software disponible: </translation>
    </message>
    <message>
        <source>!</source>
        <translation>!</translation>
    </message>
    <message>
        <source>Choose Storage Path</source>
        <translation>Seleccionar ubicación</translation>
    </message>
    <message>
        <source>Downloading Software</source>
        <translation>Descargando software</translation>
    </message>
    <message>
        <source>Extracting Log</source>
        <translation>Exportando registro</translation>
    </message>
    <message>
        <source>Please wait and keep the device connected!</source>
        <translation>Espere y mantenga el dispositivo conectado.</translation>
    </message>
    <message>
        <source>Please make sure that you close all applications that may use KALVEN Vuro or Vuro 4K during the log export, such as OBS Studio, Zoom, Skype, and Google Meet, etc.</source>
        <translation>Durante la exportación del registro, cierre todas las aplicaciones que puedan usar KALVEN Vuro o Vuro 4K, como OBS Studio, Zoom, Skype o Google Meet.</translation>
    </message>
    <message>
        <source>Extract the log file successfully!</source>
        <translation>¡Registro exportado correctamente!</translation>
    </message>
    <message>
        <source>Extract log failed, please try again later!</source>
        <translation>Error al exportar el registro. Inténtelo de nuevo más tarde.</translation>
    </message>
    <message>
        <source>Extract the log file successfully and device will reboot now!</source>
        <translation>Registro exportado correctamente. El dispositivo se reiniciará ahora.</translation>
    </message>
    <message>
        <source>Restore Factory Settings</source>
        <translation>Restablecer valores de fábrica</translation>
    </message>
    <message>
        <source>Do you want to reset all settings immediately?</source>
        <translation>¿Desea restablecer ahora todos los ajustes?</translation>
    </message>
    <message>
        <source>Device is restoring the factory settings, please waiting...</source>
        <translation>El dispositivo se está restableciendo a los valores de fábrica. Espere...</translation>
    </message>
    <message>
        <source>Factory reset successfully!</source>
        <translation>¡Valores de fábrica restablecidos!</translation>
    </message>
    <message>
        <source>Please add the preset position among ±130° on the pan axis and ±60° on the pitch axis, otherwise the operation will fail.</source>
        <translation>Añada posiciones dentro de ±130° en el eje de giro y ±60° en el eje de inclinación; de lo contrario, la operación fallará.</translation>
    </message>
    <message>
        <source>° and the preset addition is failed, which is beyond the recommended range. Please add a preset position within ±130° of the pan axis and ±60° of the pitch axis.</source>
        <translation>°, fuera del rango recomendado, y no se pudo añadir la posición. Añada posiciones dentro de ±130° en el eje de giro y ±60° en el eje de inclinación.</translation>
    </message>
    <message>
        <source>The current pitch axis is at </source>
        <translation>El eje de inclinación está en </translation>
    </message>
    <message>
        <source>The current pan axis is at </source>
        <translation>El eje de giro está en </translation>
    </message>
    <message>
        <source>Verifying the firmware package, please wait...</source>
        <translation>Comprobando el paquete de firmware. Espere...</translation>
    </message>
    <message>
        <source>Factory reset failed, please try again later!</source>
        <translation>No se pudieron restablecer los valores de fábrica. Inténtelo de nuevo más tarde.</translation>
    </message>
    <message>
        <source>Saved as %1 in the folder %2.</source>
        <translation>Guardado como %1 en la carpeta %2.</translation>
    </message>
</context>
<context>
    <name>MsgInfoUi</name>
    <message>
        <source>Message</source>
        <translation>Mensaje</translation>
    </message>
    <message>
        <source>No</source>
        <translation>No</translation>
    </message>
    <message>
        <source>Yes</source>
        <translation>Sí</translation>
    </message>
</context>
<context>
    <name>MsgProgressUi</name>
    <message>
        <source>Progress</source>
        <translation>Progreso</translation>
    </message>
    <message>
        <source>Downloading firmware</source>
        <translation>Descargando firmware</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>Aceptar</translation>
    </message>
    <message>
        <source>Progress info</source>
        <translation>Progreso</translation>
    </message>
</context>
<context>
    <name>NotResponding</name>
    <message>
        <source>Device not responding</source>
        <translation>El dispositivo no responde</translation>
    </message>
    <message>
        <source>The device did not answer. Please check its connection and try again.</source>
        <translation>El dispositivo no ha respondido. Compruebe la conexión e inténtelo de nuevo.</translation>
    </message>
</context>
<context>
    <name>PresetPosition</name>
    <message>
        <source>Update</source>
        <translation>Actualizar</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Eliminar</translation>
    </message>
    <message>
        <source>Rename</source>
        <translation>Renombrar</translation>
    </message>
    <message>
        <source>Add</source>
        <translation>Añadir</translation>
    </message>
    <message>
        <source>Preset Location </source>
        <translation>Posición </translation>
    </message>
</context>
<context>
    <name>QHotkey</name>
    <message>
        <source>Failed to register %1. Error: %2</source>
        <translation>No se pudo registrar %1. Error: %2</translation>
    </message>
    <message>
        <source>Failed to unregister %1. Error: %2</source>
        <translation>No se pudo anular el registro de %1. Error: %2</translation>
    </message>
</context>
<context>
    <name>RenameDialog</name>
    <message>
        <source>Rename</source>
        <translation>Renombrar</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>Aceptar</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancelar</translation>
    </message>
    <message>
        <source>Please input name</source>
        <translation>Introduzca un nombre</translation>
    </message>
    <message>
        <source>The name was shortened to fit the button.</source>
        <translation>El nombre se ha acortado para que quepa en el botón.</translation>
    </message>
</context>
<context>
    <name>ScreenMode</name>
    <message>
        <source>Screen Mode</source>
        <translation>Orientación</translation>
    </message>
    <message>
        <source>Landscape</source>
        <translation>Horizontal</translation>
    </message>
    <message>
        <source>Portrait</source>
        <translation>Vertical</translation>
    </message>
</context>
<context>
    <name>SystemSettingUi</name>
    <message>
        <source>System Setting</source>
        <translation>Ajustes del sistema</translation>
    </message>
    <message>
        <source>Software Version</source>
        <translation>Versión de software</translation>
    </message>
    <message>
        <source>Update</source>
        <translation>Instalar</translation>
    </message>
    <message>
        <source>Firmware Version</source>
        <translation>Versión de firmware</translation>
    </message>
    <message>
        <source>Device Auto Sleep</source>
        <translation>Reposo automático</translation>
    </message>
    <message>
        <source>The device will automatically enter the sleep state after not working for the follow time </source>
        <translation>El dispositivo pasará a reposo automáticamente tras el siguiente tiempo de inactividad</translation>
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
        <translation>Gestos: fijar objetivo</translation>
    </message>
    <message>
        <source>Gesture Control-Zoom</source>
        <translation>Gestos: zoom</translation>
    </message>
    <message>
        <source>Gesture Control-Zoom Factor</source>
        <translation>Gestos: factor de zoom</translation>
    </message>
    <message>
        <source>Tracking Mode</source>
        <translation>Modo de seguimiento</translation>
    </message>
    <message>
        <source>Standard Mode</source>
        <translation>Modo estándar</translation>
    </message>
    <message>
        <source>Camera Setting</source>
        <translation>Ajustes de cámara</translation>
    </message>
    <message>
        <source>Screen Mode</source>
        <translation>Orientación</translation>
    </message>
    <message>
        <source>Landscape</source>
        <translation>Horizontal</translation>
    </message>
    <message>
        <source>Initial Position</source>
        <translation>Posición inicial</translation>
    </message>
    <message>
        <source>Noise Reduction</source>
        <translation>Reducción de ruido</translation>
    </message>
    <message>
        <source>Portrait Mode</source>
        <translation>Modo vertical</translation>
    </message>
    <message>
        <source>Global Hotkeys</source>
        <translation>Atajos globales</translation>
    </message>
    <message>
        <source>Remote Controller</source>
        <translation>Mando a distancia</translation>
    </message>
    <message>
        <source>Language</source>
        <translation>Idioma</translation>
    </message>
    <message>
        <source>English</source>
        <translation>Español</translation>
    </message>
    <message>
        <source>More</source>
        <translation>Más</translation>
    </message>
    <message>
        <source>Headroom Mode</source>
        <translation>Modo aire superior</translation>
    </message>
    <message>
        <source>Motion Mode</source>
        <translation>Modo movimiento</translation>
    </message>
    <message>
        <source>Portrait</source>
        <translation>Vertical</translation>
    </message>
    <message>
        <source>Tips</source>
        <translation>Aviso</translation>
    </message>
    <message>
        <source>The device will automatically reboot to switch to the specified mode.</source>
        <translation>El dispositivo se reiniciará automáticamente para cambiar al modo seleccionado.</translation>
    </message>
    <message>
        <source>Yes</source>
        <translation>Sí</translation>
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
        <translation>El dispositivo se reiniciará al cambiar la orientación.

En modo vertical:
rango de zoom de 1x a 3x.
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
Software compatible con el modo vertical:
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
        <translation>Durante la actualización, cierre todas las aplicaciones que puedan usar KALVEN Vuro o Vuro 4K, como OBS Studio, Zoom, Skype o Google Meet.</translation>
    </message>
    <message>
        <source>Only compatible with 「KALVEN Vuro Remote Controller」! To purchase it, please go to </source>
        <translation>Solo compatible con el «Mando a distancia KALVEN Vuro». Puede comprarlo en </translation>
    </message>
    <message>
        <source>The remote control keys may conflict with some software shortcuts keys. In case of conflict, please turn off or change other software shortcuts keys.
</source>
        <translation>Las teclas del mando pueden entrar en conflicto con los atajos de otros programas. En ese caso, desactive o cambie esos atajos.
</translation>
    </message>
    <message>
        <source>For example, the「Screen Rotation」shortcut key for「Intel ® Graphics Control Centre」</source>
        <translation>Por ejemplo, el atajo «Rotación de pantalla» del «Centro de control de gráficos Intel®»</translation>
    </message>
    <message>
        <source>When using the remote control, some keys on the computer may not work properly. Do you want to continue using the remote control?</source>
        <translation>Al usar el mando a distancia, algunas teclas del ordenador pueden no funcionar correctamente. ¿Desea seguir usando el mando?</translation>
    </message>
    <message>
        <source>On Linux the device leaves and comes back when it reboots: applications showing its video need to open it again.
</source>
        <translation>En Linux, el dispositivo se desconecta y se vuelve a conectar al reiniciarse: las aplicaciones que muestran su vídeo deben abrirlo de nuevo.
</translation>
    </message>
</context>
<context>
    <name>TrackingMode</name>
    <message>
        <source>Tracking Mode</source>
        <translation>Modo de seguimiento</translation>
    </message>
    <message>
        <source>Headroom Mode</source>
        <translation>Modo aire superior</translation>
    </message>
    <message>
        <source>Standard Mode</source>
        <translation>Modo estándar</translation>
    </message>
    <message>
        <source>Motion Mode</source>
        <translation>Modo movimiento</translation>
    </message>
</context>
<context>
    <name>UpgradeProgress</name>
    <message>
        <source>Start to upgrade. Please do not disconnect!</source>
        <translation>Iniciando la actualización. ¡No desconecte el dispositivo!</translation>
    </message>
    <message>
        <source>Warning: Do not disconnect the device during upgrade, otherwise the device will crash!</source>
        <translation>Advertencia: no desconecte el dispositivo durante la actualización o podría dañarse.</translation>
    </message>
    <message>
        <source>Upgrade successfully!</source>
        <translation>¡Actualización completada!</translation>
    </message>
    <message>
        <source>Upgrade failed, please try again later.</source>
        <translation>Error en la actualización. Inténtelo de nuevo más tarde.</translation>
    </message>
    <message>
        <source>No response from device for a long time, please restart device and try again!</source>
        <translation>El dispositivo no responde. Reinícielo e inténtelo de nuevo.</translation>
    </message>
</context>
<context>
    <name>UvcUpgradeProgress</name>
    <message>
        <source>Warning:
1 Do not disconnect the device during upgrade, otherwise the device will crash!
2 Please make sure that you close all applications that may use device during upgrade, such as OBS Studio, Zoom, Skype, and Google Meet, etc.
</source>
        <translation>Advertencia:
1 No desconecte el dispositivo durante la actualización o podría dañarse.
2 Cierre todas las aplicaciones que puedan usar el dispositivo durante la actualización, como OBS Studio, Zoom, Skype o Google Meet.
</translation>
    </message>
    <message>
        <source>Upgrade failed, please try again later.</source>
        <translation>Error en la actualización. Inténtelo de nuevo más tarde.</translation>
    </message>
</context>
<context>
    <name>ZoomCtrlPanel</name>
    <message>
        <source>Gesture Control-Zoom Factor</source>
        <translation>Gestos: factor de zoom</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancelar</translation>
    </message>
    <message>
        <source>Done</source>
        <translation>Listo</translation>
    </message>
</context>
<context>
    <name>vexa::pc::UvcDevice</name>
    <message>
        <source>Cannot get latest firmware info from server!</source>
        <translation>No se pudo obtener del servidor la información del firmware más reciente.</translation>
    </message>
    <message>
        <source>New firmware is available: </source>
        <translation>¡Nuevo firmware disponible: </translation>
    </message>
    <message>
        <source>!</source>
        <translation>!</translation>
    </message>
    <message>
        <source>Current firmware is up to date!</source>
        <translation>¡El firmware está actualizado!</translation>
    </message>
</context>
<context>
    <name>vexa::pc::UvcPatchUpgrade</name>
    <message>
        <source>Warning:
1 Do not disconnect the device during upgrade, otherwise the device will crash!
2 Please make sure that you close all applications that may use device during upgrade, such as OBS Studio, Zoom, Skype, and Google Meet, etc.
</source>
        <translation>Advertencia:
1 No desconecte el dispositivo durante la actualización o podría dañarse.
2 Cierre todas las aplicaciones que puedan usar el dispositivo durante la actualización, como OBS Studio, Zoom, Skype o Google Meet.
</translation>
    </message>
    <message>
        <source>Warning: Please close any other programs that might use device!</source>
        <translation>Advertencia: cierre los demás programas que puedan usar el dispositivo.</translation>
    </message>
    <message>
        <source>Upgrade failed, please try again later.</source>
        <translation>Error en la actualización. Inténtelo de nuevo más tarde.</translation>
    </message>
    <message>
        <source>Upgrade successfully!</source>
        <translation>¡Actualización completada!</translation>
    </message>
    <message>
        <source>The ugprade package is out of date.</source>
        <translation>El paquete de actualización está obsoleto.</translation>
    </message>
    <message>
        <source>Upgrade failed: this camera needs the upgrade helper file %1 from the camera maker, which is missing.</source>
        <translation>Error en la actualización: esta cámara necesita el archivo auxiliar de actualización %1 del fabricante, que no se encuentra.</translation>
    </message>
    <message>
        <source>Upgrade failed: there is not enough free disk space. The upgrade needs %1 MB in %2, where %3 MB are free. Please free at least %4 MB and try again.</source>
        <translation>Error en la actualización: no hay suficiente espacio libre en el disco. La actualización necesita %1 MB en %2, donde hay %3 MB libres. Libere al menos %4 MB e inténtelo de nuevo.</translation>
    </message>
</context>
</TS>
