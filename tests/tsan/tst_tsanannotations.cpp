// The ThreadSanitizer build's annotations of Qt's posted events (cmake/tsan/): each hand-over our
// code makes through Qt runs in a child process of this test, under TSan with the project's
// suppressions. A hand-over Qt orders must draw no report; a race inside a queued slot, a
// delivered event or a deferred delete must still be reported: neither the annotations nor the
// suppressions may hide it.
#include <QCoreApplication>
#include <QEvent>
#include <QEventLoop>
#include <QMetaObject>
#include <QProcess>
#include <QTest>
#include <QThread>
#include <QTimer>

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

}  // namespace

Q_DECLARE_METATYPE(Payload)

class Emitter : public QObject
{
    Q_OBJECT
signals:
    void handed(const Payload& payload);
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
public:
    ~Doomed() override { observed = handedValue; }
};

namespace {

// Runs `poster` on a thread of its own while the main thread's event loop delivers what it
// posts, until something quits the loop; a guard time ends a scenario that hangs.
int deliverFrom(const std::function<void()>& poster)
{
    QTimer guard;
    QObject::connect(&guard, &QTimer::timeout, [] { QCoreApplication::exit(3); });
    guard.start(60000);
    std::thread thread(poster);
    const int code = QCoreApplication::exec();
    thread.join();
    return code;
}

void quitLater()
{
    QMetaObject::invokeMethod(
        QCoreApplication::instance(), [] { QCoreApplication::quit(); }, Qt::QueuedConnection);
}

int queuedSignal(bool writeAfter)
{
    Emitter emitter;
    Taker taker;
    QObject::connect(&emitter, &Emitter::handed, &taker, &Taker::take, Qt::QueuedConnection);
    QObject::connect(&emitter, &Emitter::handed, QCoreApplication::instance(),
                     &QCoreApplication::quit, Qt::QueuedConnection);
    return deliverFrom([&] {
        handedValue = 1;
        emit emitter.handed(Payload{QStringLiteral("signal"), 2});
        if (writeAfter)
            handedValue = 3;
    });
}

int queuedCall(bool writeAfter)
{
    QObject context;
    return deliverFrom([&] {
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
    });
}

int blockingCall()
{
    QObject context;
    return deliverFrom([&] {
        QMetaObject::invokeMethod(
            &context, [] { handedValue = 4; }, Qt::BlockingQueuedConnection);
        observed = handedValue;
        quitLater();
    });
}

int singleShot()
{
    QObject context;
    return deliverFrom([&] {
        handedValue = 5;
        QTimer::singleShot(0, &context, [] {
            observed = handedValue;
            QCoreApplication::quit();
        });
    });
}

int namedCall()
{
    Taker taker;
    return deliverFrom([&] {
        handedValue = 6;
        QMetaObject::invokeMethod(&taker, "take", Qt::QueuedConnection,
                                  Q_ARG(Payload, (Payload{QStringLiteral("named"), 7})));
        quitLater();
    });
}

int postedEvent(bool writeAfter)
{
    EventTaker taker;
    return deliverFrom([&] {
        handedValue = 8;
        QCoreApplication::postEvent(&taker, new PayloadEvent(9));
        if (writeAfter)
            handedValue = 3;
    });
}

int deferredDelete(bool writeAfter)
{
    auto* doomed = new Doomed;
    QObject::connect(doomed, &QObject::destroyed, QCoreApplication::instance(),
                     &QCoreApplication::quit, Qt::QueuedConnection);
    return deliverFrom([doomed, writeAfter] {
        handedValue = 10;
        doomed->deleteLater();
        if (writeAfter)
            handedValue = 3;
    });
}

// The receiver goes before the call is delivered: Qt destroys the copied argument on the main
// thread. The flag orders nothing for TSan (relaxed), as intended.
int droppedCall()
{
    Emitter emitter;
    auto* taker = new Taker;
    QObject::connect(&emitter, &Emitter::handed, taker, &Taker::take, Qt::QueuedConnection);
    std::atomic<bool> emitted{false};
    std::thread poster([&] {
        emit emitter.handed(Payload{QStringLiteral("dropped"), 11});
        emitted.store(true, std::memory_order_relaxed);
    });
    while (!emitted.load(std::memory_order_relaxed))
        QThread::yieldCurrentThread();
    delete taker;
    poster.join();
    return 0;
}

const std::map<QByteArray, std::function<int()>> scenarios = {
    {"queued signal", [] { return queuedSignal(false); }},
    {"queued call", [] { return queuedCall(false); }},
    {"blocking queued call", blockingCall},
    {"single shot", singleShot},
    {"call by name", namedCall},
    {"posted event", [] { return postedEvent(false); }},
    {"deferred delete", [] { return deferredDelete(false); }},
    {"dropped queued call", droppedCall},
    {"write after a signal", [] { return queuedSignal(true); }},
    {"write after a queued call", [] { return queuedCall(true); }},
    {"write after posting", [] { return postedEvent(true); }},
    {"write after deleteLater", [] { return deferredDelete(true); }},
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
            QTest::newRow(scenario.first.constData()) << scenario.first.startsWith("write after");
    }

    // A hand-over Qt orders draws no report; a write the receiver does not wait for does.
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
        return scenarios.at(QByteArray(argv[2]))();
    }
    TestTsanAnnotations test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_tsanannotations.moc"
