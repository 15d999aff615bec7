#include "cloud/CloudTimings.h"

#include <atomic>

namespace vexa::pc {

namespace {

std::atomic<int> connectingMs{5000};
std::atomic<int> guardMs{6000};
std::atomic<int> silenceMs{5000};
constexpr int kExitGraceMs = 250;

}  // namespace

int CloudTimings::connectingTimeoutMs()
{
    return connectingMs.load();
}

int CloudTimings::jobGuardMs()
{
    return guardMs.load();
}

int CloudTimings::downloadSilenceMs()
{
    return silenceMs.load();
}

int CloudTimings::exitGraceMs()
{
    return kExitGraceMs;
}

void CloudTimings::setForTesting(int connecting, int jobGuard, int downloadSilence)
{
    connectingMs.store(connecting);
    guardMs.store(jobGuard);
    silenceMs.store(downloadSilence);
}

}  // namespace vexa::pc
