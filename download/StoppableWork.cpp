#include "download/StoppableWork.h"

#include <QEventLoop>
#include <QThread>

#include <memory>

namespace vexa::pc {

namespace {

constexpr int kWorkEnded = 1;

}  // namespace

std::optional<bool> StoppableWork::run(
    const std::function<bool(const std::atomic<bool>& stop)>& work)
{
    std::atomic<bool> stop{false};
    std::atomic<bool> result{false};
    QEventLoop loop;
    const std::unique_ptr<QThread> worker(QThread::create([&] { result = work(stop); }));
    QObject::connect(worker.get(), &QThread::finished, &loop, [&loop] { loop.exit(kWorkEnded); });
    worker->start();
    // Any other value: the thread's quit() ended the wait, or had ended its waits before.
    const bool ended = loop.exec() == kWorkEnded;
    if (!ended)
        stop = true;
    worker->wait();
    if (!ended)
        return std::nullopt;
    return result.load();
}

}  // namespace vexa::pc
