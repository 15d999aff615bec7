#pragma once

#include <cstdint>

namespace vexa::pc {

// Selectors of the vendor extension unit. Every transfer on them is exactly 60 bytes. Their
// meaning depends on which firmware answers: the camera's main system or its upgrade program.
namespace XuSelector {

inline constexpr int kTransferSize = 60;

// Main system.
inline constexpr uint8_t kMainFrame = 2;         // SET: one request frame; GET: poll one reply
inline constexpr uint8_t kMainTargetSelect = 3;  // AI target-select switch; own file upload
inline constexpr uint8_t kMainGestureCtrl = 4;   // gesture-control switch; own file download
inline constexpr uint8_t kMainGimbalLock = 5;    // gimbal-lock switch
inline constexpr uint8_t kMainSettingItem = 6;   // SET: camera-setting item; GET: status record
inline constexpr uint8_t kMainPreset = 7;        // preset operation and query

// Upgrade program.
inline constexpr uint8_t kUgFileUpload = 1;      // SET: upload start record; GET: upload state
inline constexpr uint8_t kUgFrame = 2;           // SET: one request frame, written directly
inline constexpr uint8_t kUgSyscall = 3;         // SET: shell command text
inline constexpr uint8_t kUgFileDownload = 4;    // SET: download request; GET: download state
inline constexpr uint8_t kUgUpCmd = 5;           // SET: upgrade command; GET: its state
inline constexpr uint8_t kUgUploadData = 6;      // SET: upload data packet; GET: magic text
inline constexpr uint8_t kUgProgramVersion = 7;  // GET: version of the upgrade program

}  // namespace XuSelector

}  // namespace vexa::pc
