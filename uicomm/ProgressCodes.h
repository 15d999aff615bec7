#pragma once

namespace vexa::pc {

// Progress codes understood by the progress dialogs (MsgProgressUi::onProgressUpdate):
// 0 to 99 is progress in percent, the constants below are outcomes.
constexpr int kErrCodeSuccess = 100;  // the job finished successfully
constexpr int kErrCodeError = -1;     // the job failed with an error
constexpr int kErrCodeWarn = -2;      // a warning; the job goes on
constexpr int kErrCodeFailure = -3;   // the job failed

}  // namespace vexa::pc
