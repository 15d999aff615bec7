#pragma once

#include <atomic>
#include <functional>
#include <optional>

namespace vexa::pc {

// Long work of a thread that is stopped the way its event loops are: by the thread's quit().
// The work runs on a thread of its own (never a shared pool) while the calling thread waits
// in a local event loop; a quit() of the calling thread ends that wait, tells the work to stop
// through its flag and waits for it, which takes as long as the work needs to notice.
class StoppableWork
{
public:
    StoppableWork() = delete;

    // The work's result, or none when the calling thread was told to quit first (also when
    // it had been told so before this call).
    static std::optional<bool> run(const std::function<bool(const std::atomic<bool>& stop)>& work);
};

}  // namespace vexa::pc
