// The ThreadSanitizer build's annotations of Qt (cmake/tsan/) and its suppressions
// (tools/tsan.supp): each hand-over our code makes through Qt runs in a child process of this
// test, under TSan with the project's suppressions. A hand-over Qt orders must draw no report;
// a race past each annotation must still be reported: neither an annotation nor a suppression
// may order more than Qt does.
#include <QCoreApplication>
#include <QEvent>
#include <QEventLoop>
#include <QFutureInterface>
#include <QFutureWatcher>
#include <QMetaObject>
#include <QMutex>
#include <QProcess>
#include <QReadWriteLock>
#include <QSemaphore>
#include <QTest>
#include <QThread>
#include <QThreadPool>
#include <QTimer>
#include <QWaitCondition>

#include <atomic>
#include <functional>
#include <map>
#include <thread>

namespace {

// A custom argument type: Qt copies it with our own (instrumented) copy constructor.
struct Payload
{
    QString text;
    int number = 0;
};

// Written on one thread and read on another, ordered only by the hand-over under test. Each in
// a word of its own: TSan keeps a few accesses per 8 bytes, and a neighbour's could push out
// the one that races.
alignas(64) int handedValue = 0;
alignas(64) int observed = 0;
alignas(64) char handedBytes[64] = {};

// Tells one thread that another got somewhere, without ordering anything for TSan (relaxed).
class Flag
{
public:
    void raise() { m_raised.store(true, std::memory_order_relaxed); }
    void await() const
    {
        while (!m_raised.load(std::memory_order_relaxed))
            QThread::yieldCurrentThread();
    }

private:
    std::atomic<bool> m_raised{false};
};

}  // namespace

Q_DECLARE_METATYPE(Payload)

class Emitter : public QObject
{
    Q_OBJECT
signals:
    void handed(const Payload& payload);
    void other();
};

class Taker : public QObject
{
    Q_OBJECT
public slots:
    void take(const Payload& payload) { observed = handedValue + payload.number; }
};

class PayloadEvent : public QEvent
{
public:
    explicit PayloadEvent(int number)
        : QEvent(QEvent::User)
        , m_number(number)
    {
    }
    int number() const { return m_number; }

private:
    int m_number;
};

class EventTaker : public QObject
{
public:
    bool event(QEvent* event) override
    {
        if (event->type() != QEvent::User)
            return QObject::event(event);
        observed = handedValue + static_cast<PayloadEvent*>(event)->number();
        QCoreApplication::quit();
        return true;
    }
};

class Doomed : public QObject
{
    Q_OBJECT
public:
    ~Doomed() override { observed = handedValue; }
signals:
    void pinged();
};

// A thread of a class of our own, whose run() writes the value.
class Writer : public QThread
{
protected:
    void run() override { handedValue = 14; }
};

namespace {

// Runs `poster` on a thread of its own while the main thread's event loop delivers what it
// posts, until something quits the loop; a guard time ends a scenario that hangs. With
// `posterFirst` the loop starts only once the poster is done, so that every post is made before
// the first delivery (the wait orders nothing for TSan): a racing write after a post is then
// always unordered, whereas a delivery before the poster went on can order it for real (the
// poster dropping its reference to a queued function after the receiver called it).
int deliverFrom(const std::function<void()>& poster, bool posterFirst = false)
{
    QTimer guard;
    QObject::connect(&guard, &QTimer::timeout, [] { QCoreApplication::exit(3); });
    guard.start(60000);
    Flag posted;
    std::thread thread([&] {
        poster();
        posted.raise();
    });
    if (posterFirst)
        posted.await();
    const int code = QCoreApplication::exec();
    thread.join();
    return code;
}

void quitLater()
{
    QMetaObject::invokeMethod(
        QCoreApplication::instance(), [] { QCoreApplication::quit(); }, Qt::QueuedConnection);
}

// What the poster does after its post.
enum class After { Nothing, Write, WriteAndEmitAnother };

int queuedSignal(After after)
{
    Emitter emitter;
    Taker taker;
    QObject::connect(&emitter, &Emitter::handed, &taker, &Taker::take, Qt::QueuedConnection);
    QObject::connect(&emitter, &Emitter::handed, QCoreApplication::instance(),
                     &QCoreApplication::quit, Qt::QueuedConnection);
    return deliverFrom(
        [&] {
            handedValue = 1;
            emit emitter.handed(Payload{QStringLiteral("signal"), 2});
            if (after != After::Nothing)
                handedValue = 3;
            if (after == After::WriteAndEmitAnother)
                emit emitter.other();
        },
        after != After::Nothing);
}

int queuedCall(bool writeAfter)
{
    QObject context;
    return deliverFrom(
        [&] {
            handedValue = 1;
            QMetaObject::invokeMethod(
                &context,
                [] {
                    observed = handedValue;
                    QCoreApplication::quit();
                },
                Qt::QueuedConnection);
            if (writeAfter)
                handedValue = 3;
        },
        writeAfter);
}

// The caller reads what the called function wrote; with `receiverWritesLater` the receiving
// thread writes once more, in a call the function queued for later, which also ends the loop
// (the caller posts nothing after its read that could order that write).
int blockingCall(bool receiverWritesLater)
{
    QObject context;
    return deliverFrom([&] {
        QMetaObject::invokeMethod(
            &context,
            [&context, receiverWritesLater] {
                handedValue = 4;
                if (!receiverWritesLater)
                    return;
                QTimer::singleShot(0, &context, [] {
                    handedValue = 3;
                    QCoreApplication::quit();
                });
            },
            Qt::BlockingQueuedConnection);
        observed = handedValue;
        if (!receiverWritesLater)
            quitLater();
    });
}

int singleShot(bool writeAfter)
{
    QObject context;
    return deliverFrom(
        [&] {
            handedValue = 5;
            QTimer::singleShot(0, &context, [] {
                observed = handedValue;
                QCoreApplication::quit();
            });
            if (writeAfter)
                handedValue = 3;
        },
        writeAfter);
}

int namedCall(After after)
{
    auto* taker = new Taker;
    QObject::connect(taker, &QObject::destroyed, QCoreApplication::instance(),
                     &QCoreApplication::quit, Qt::QueuedConnection);
    return deliverFrom(
        [&] {
            handedValue = 6;
            QMetaObject::invokeMethod(taker, "take", Qt::QueuedConnection,
                                      Q_ARG(Payload, (Payload{QStringLiteral("named"), 7})));
            if (after != After::Nothing)
                handedValue = 3;
            taker->deleteLater();
        },
        after != After::Nothing);
}

int postedEvent(bool writeAfter)
{
    EventTaker taker;
    return deliverFrom(
        [&] {
            handedValue = 8;
            QCoreApplication::postEvent(&taker, new PayloadEvent(9));
            if (writeAfter)
                handedValue = 3;
        },
        writeAfter);
}

int deferredDelete(After after)
{
    auto* doomed = new Doomed;
    QObject::connect(doomed, &QObject::destroyed, QCoreApplication::instance(),
                     &QCoreApplication::quit, Qt::QueuedConnection);
    return deliverFrom(
        [doomed, after] {
            handedValue = 10;
            doomed->deleteLater();
            if (after != After::Nothing)
                handedValue = 3;
            if (after == After::WriteAndEmitAnother)
                emit doomed->pinged();
        },
        after != After::Nothing);
}

// The receiver goes before the call is delivered: Qt destroys the copied argument on the main
// thread.
int droppedCall()
{
    Emitter emitter;
    auto* taker = new Taker;
    QObject::connect(&emitter, &Emitter::handed, taker, &Taker::take, Qt::QueuedConnection);
    Flag emitted;
    std::thread poster([&] {
        emit emitter.handed(Payload{QStringLiteral("dropped"), 11});
        emitted.raise();
    });
    emitted.await();
    delete taker;
    poster.join();
    return 0;
}

// A queued slot of finished() connected before the thread starts reads what run() wrote; with
// `laterSlotWrites` a direct slot connected after it writes on the ending thread.
int finishedQueued(bool laterSlotWrites)
{
    Writer thread;
    QObject context;
    QObject::connect(
        &thread, &QThread::finished, &context,
        [] {
            observed = handedValue;
            QCoreApplication::quit();
        },
        Qt::QueuedConnection);
    if (laterSlotWrites)
        QObject::connect(
            &thread, &QThread::finished, &thread, [] { handedValue = 15; }, Qt::DirectConnection);
    thread.start();
    const int code = QCoreApplication::exec();
    thread.wait();
    return code;
}

// The caller reads what the thread wrote once `ended` says it ended; with `finishedSlotWrites`
// a direct slot of finished() writes on the ending thread.
int seenEnded(const std::function<bool(const QThread&)>& ended, bool finishedSlotWrites)
{
    std::unique_ptr<QThread> thread(QThread::create([] { handedValue = 16; }));
    if (finishedSlotWrites)
        QObject::connect(
            thread.get(), &QThread::finished, thread.get(), [] { handedValue = 17; },
            Qt::DirectConnection);
    thread->start();
    while (!ended(*thread))
        QThread::yieldCurrentThread();
    observed = handedValue;
    thread->wait();
    return 0;
}

// The thread object is destroyed once isFinished() said so, without a wait() of ours: Qt's
// destructor waits for the rest of the end. A direct slot of finished() writes on the ending
// thread and the slot's own object is destroyed with the thread object. With `readBefore` the
// caller reads before it destroys the thread object, which the end does not order.
int destroyedAfterFinished(bool readBefore)
{
    auto thread = std::make_unique<Writer>();
    QObject::connect(
        thread.get(), &QThread::finished, thread.get(), [] { handedValue = 26; },
        Qt::DirectConnection);
    thread->start();
    while (!thread->isFinished())
        QThread::yieldCurrentThread();
    if (readBefore)
        observed = handedValue;
    thread.reset();
    observed = handedValue;
    return 0;
}

// With `readBefore` the caller reads what run() wrote before it waits.
int joined(bool readBefore)
{
    Writer thread;
    Flag wrote;
    QObject::connect(
        &thread, &QThread::finished, &thread, [&wrote] { wrote.raise(); }, Qt::DirectConnection);
    thread.start();
    if (readBefore) {
        wrote.await();
        observed = handedValue;
    }
    thread.wait();
    observed = handedValue;
    return 0;
}

// A watcher's finished() reads what the work wrote before it reported the end; with
// `writeAfter` the work writes once more after it.
int futureFinished(bool writeAfter)
{
    QFutureInterface<void> work;
    work.reportStarted();
    QFutureWatcher<void> watcher;
    QObject::connect(&watcher, &QFutureWatcherBase::finished, [] {
        observed = handedValue;
        QCoreApplication::quit();
    });
    watcher.setFuture(work.future());
    return deliverFrom(
        [&] {
            handedValue = 18;
            work.reportFinished();
            if (writeAfter)
                handedValue = 3;
        },
        writeAfter);
}

// How a thread holds a lock while it works.
using Holding = std::function<void(const std::function<void()>&)>;

void unheld(const std::function<void()>& work)
{
    work();
}

void writeValue()
{
    handedValue = 19;
}

void readValue()
{
    observed = handedValue;
}

// Two threads take turns with a lock: the first writes as `firstHolds`, then the second does
// its work as `secondHolds`.
int lockedTurns(const Holding& firstHolds, const Holding& secondHolds, void (*secondWork)())
{
    Flag firstDone;
    std::thread first([&] {
        firstHolds(writeValue);
        firstDone.raise();
    });
    firstDone.await();
    secondHolds(secondWork);
    first.join();
    return 0;
}

int mutexTurns(bool unlockedWrite)
{
    static QMutex mutex;
    const Holding locked = [](const std::function<void()>& work) {
        QMutexLocker locker(&mutex);
        work();
    };
    return lockedTurns(locked, unlockedWrite ? Holding(unheld) : locked, writeValue);
}

enum class Hold { Read, Write, None };

// The first thread writes under a hold of the kind `first`; the second reads under a read
// hold, or writes under a write hold or none.
int readWriteLockTurns(Hold first, Hold second)
{
    static QReadWriteLock lock;
    const auto holding = [](Hold hold) -> Holding {
        switch (hold) {
        case Hold::Read:
            return [](const std::function<void()>& work) {
                QReadLocker locker(&lock);
                work();
            };
        case Hold::Write:
            return [](const std::function<void()>& work) {
                QWriteLocker locker(&lock);
                work();
            };
        case Hold::None:
            break;
        }
        return unheld;
    };
    return lockedTurns(holding(first), holding(second),
                       second == Hold::Read ? readValue : writeValue);
}

// The waker writes, then wakes the waiter, which reads; with `writeAfter` the waker writes once
// more after it woke the waiter.
int wokenWaiter(bool writeAfter)
{
    QMutex mutex;
    QWaitCondition condition;
    bool woken = false;
    std::thread waker([&] {
        handedValue = 21;
        {
            QMutexLocker locker(&mutex);
            woken = true;
            condition.wakeAll();
        }
        if (writeAfter)
            handedValue = 3;
    });
    {
        QMutexLocker locker(&mutex);
        while (!woken)
            condition.wait(&mutex);
    }
    observed = handedValue;
    waker.join();
    return 0;
}

int semaphoreHandOver(bool writeAfter)
{
    QSemaphore semaphore;
    std::thread giver([&] {
        handedValue = 22;
        semaphore.release();
        if (writeAfter)
            handedValue = 3;
    });
    semaphore.acquire();
    observed = handedValue;
    giver.join();
    return 0;
}

// A pool job reads what its starter wrote before start(); with `writeAfter` the starter writes
// once more after it. The starter reads what the job wrote once waitForDone() returned.
int poolJob(bool writeAfter)
{
    QThreadPool pool;
    handedValue = 23;
    pool.start([] {
        observed = handedValue;
        handedValue = 24;
    });
    if (writeAfter)
        handedValue = 3;
    pool.waitForDone();
    observed = handedValue;
    return 0;
}

// Qt copies bytes that another thread wrote; with `whileWritten` nothing orders the copy after
// the writes.
int copiedByQt(bool whileWritten)
{
    Flag wrote;
    QMutex mutex;
    std::thread writer([&] {
        QMutexLocker locker(whileWritten ? nullptr : &mutex);
        handedBytes[10] = 25;
        wrote.raise();
    });
    wrote.await();
    {
        QMutexLocker locker(&mutex);
        const QByteArray copy(handedBytes, sizeof handedBytes);
        observed = copy.at(10);
    }
    writer.join();
    return 0;
}

struct Scenario
{
    bool racy;
    std::function<int()> run;
};

const std::map<QByteArray, Scenario> scenarios = {
    {"queued signal", {false, [] { return queuedSignal(After::Nothing); }}},
    {"queued call", {false, [] { return queuedCall(false); }}},
    {"blocking queued call", {false, [] { return blockingCall(false); }}},
    {"single shot", {false, [] { return singleShot(false); }}},
    {"call by name", {false, [] { return namedCall(After::Nothing); }}},
    {"posted event", {false, [] { return postedEvent(false); }}},
    {"deferred delete", {false, [] { return deferredDelete(After::Nothing); }}},
    {"dropped queued call", {false, droppedCall}},
    {"queued slot of finished connected before start",
     {false, [] { return finishedQueued(false); }}},
    {"read after isRunning said ended",
     {false, [] { return seenEnded([](const QThread& t) { return !t.isRunning(); }, false); }}},
    {"read after isFinished said so",
     {false, [] { return seenEnded([](const QThread& t) { return t.isFinished(); }, false); }}},
    {"read after wait", {false, [] { return joined(false); }}},
    {"thread object destroyed after isFinished",
     {false, [] { return destroyedAfterFinished(false); }}},
    {"future finished", {false, [] { return futureFinished(false); }}},
    {"mutex", {false, [] { return mutexTurns(false); }}},
    {"read-write lock, writer after writer",
     {false, [] { return readWriteLockTurns(Hold::Write, Hold::Write); }}},
    {"read-write lock, reader after writer",
     {false, [] { return readWriteLockTurns(Hold::Write, Hold::Read); }}},
    {"read-write lock, writer after reader",
     {false, [] { return readWriteLockTurns(Hold::Read, Hold::Write); }}},
    {"wait condition", {false, [] { return wokenWaiter(false); }}},
    {"semaphore", {false, [] { return semaphoreHandOver(false); }}},
    {"pool job", {false, [] { return poolJob(false); }}},
    {"copy by Qt under a lock", {false, [] { return copiedByQt(false); }}},

    {"write after a signal", {true, [] { return queuedSignal(After::Write); }}},
    {"write before another signal of the sender",
     {true, [] { return queuedSignal(After::WriteAndEmitAnother); }}},
    {"write after a queued call", {true, [] { return queuedCall(true); }}},
    {"write on the receiver after a blocking queued call",
     {true, [] { return blockingCall(true); }}},
    {"write after a single shot", {true, [] { return singleShot(true); }}},
    {"write after a call by name, before a deleteLater",
     {true, [] { return namedCall(After::Write); }}},
    {"write after posting", {true, [] { return postedEvent(true); }}},
    {"write after deleteLater", {true, [] { return deferredDelete(After::Write); }}},
    {"write after deleteLater, before a signal of the object",
     {true, [] { return deferredDelete(After::WriteAndEmitAnother); }}},
    {"write in a later slot of finished", {true, [] { return finishedQueued(true); }}},
    {"write in a slot of finished, isRunning said ended",
     {true, [] { return seenEnded([](const QThread& t) { return !t.isRunning(); }, true); }}},
    {"write in a slot of finished, isFinished said so",
     {true, [] { return seenEnded([](const QThread& t) { return t.isFinished(); }, true); }}},
    {"read before wait", {true, [] { return joined(true); }}},
    {"read after isFinished, before the thread object is destroyed",
     {true, [] { return destroyedAfterFinished(true); }}},
    {"write after the future finished", {true, [] { return futureFinished(true); }}},
    {"write outside the mutex", {true, [] { return mutexTurns(true); }}},
    {"write outside the read-write lock",
     {true, [] { return readWriteLockTurns(Hold::Write, Hold::None); }}},
    {"write under a read lock, read under another",
     {true, [] { return readWriteLockTurns(Hold::Read, Hold::Read); }}},
    {"write after waking", {true, [] { return wokenWaiter(true); }}},
    {"write after releasing the semaphore", {true, [] { return semaphoreHandOver(true); }}},
    {"write after starting a pool job", {true, [] { return poolJob(true); }}},
    {"copy by Qt while written", {true, [] { return copiedByQt(true); }}},
};

// What TSan returns from a process that reported.
constexpr int kReportedExitCode = 66;

}  // namespace

class TestTsanAnnotations : public QObject
{
    Q_OBJECT

private slots:
    void handOver_data()
    {
        QTest::addColumn<bool>("racy");
        for (const auto& scenario : scenarios)
            QTest::newRow(scenario.first.constData()) << scenario.second.racy;
    }

    // A hand-over Qt orders draws no report; a race past it does.
    void handOver()
    {
        QFETCH(bool, racy);
        QProcess child;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(
            QStringLiteral("TSAN_OPTIONS"),
            environment.value(QStringLiteral("TSAN_OPTIONS"))
                + QStringLiteral(" log_path=stderr exitcode=%1").arg(kReportedExitCode));
        child.setProcessEnvironment(environment);
        child.start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("--scenario"), QString::fromUtf8(QTest::currentDataTag())});
        QVERIFY(child.waitForFinished(300000));
        const QByteArray errors = child.readAllStandardError();
        QCOMPARE(child.exitStatus(), QProcess::NormalExit);
        if (racy) {
            QCOMPARE(child.exitCode(), kReportedExitCode);
            QVERIFY2(errors.contains("WARNING: ThreadSanitizer: data race"), errors.constData());
        } else {
            QVERIFY2(!errors.contains("ThreadSanitizer"), errors.constData());
            QCOMPARE(child.exitCode(), 0);
        }
    }
};

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    if (argc == 3 && qstrcmp(argv[1], "--scenario") == 0) {
        qRegisterMetaType<Payload>();
        return scenarios.at(QByteArray(argv[2])).run();
    }
    TestTsanAnnotations test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_tsanannotations.moc"
