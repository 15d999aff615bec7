#pragma once

namespace vexa::pc {

// Outcomes on the progress dialogs' scale, beside the progress values 0..99.
inline constexpr int kErrCodeSuccess = 100;
inline constexpr int kErrCodeError = -1;
inline constexpr int kErrCodeWarn = -2;  // the job goes on
inline constexpr int kErrCodeFailure = -3;

}  // namespace vexa::pc
