// A reply carried to a named slot (cloud/NamedSlotReply): delivered on the receiver's thread, and
// a call still pending when the application ends lets the process exit.
#include "cloud/NamedSlotReply.h"

#include <QCoreApplication>
#include <QJsonObject>
#include <QProcess>
#include <QTest>
#include <QThread>

#include <thread>

using vexa::pc::NamedSlotReply;

class Receiver : public QObject
{
    Q_OBJECT
public:
    QJsonObject received;
    bool onReceiverThread = false;

public slots:
    void onResult(const QJsonObject& result)
    {
        received = result;
        onReceiverThread = QThread::currentThread() == thread();
    }
};

class TestNamedSlotReply : public QObject
{
    Q_OBJECT

private slots:
    void deliveredOnTheReceiverThread()
    {
        Receiver receiver;
        NamedSlotReply reply(&receiver,
                             QSharedPointer<QString>::create(QStringLiteral("onResult")));
        const QJsonObject result{{QStringLiteral("version"), QStringLiteral("1.4.0")}};
        std::thread worker([&] { reply.deliver(result); });
        worker.join();
        QTRY_COMPARE(receiver.received, result);
        QVERIFY(receiver.onReceiverThread);
    }

    // Qt destroys the undelivered call at exit while it holds the lock a deferred delete takes.
    void pendingAtExitLetsTheProcessEnd()
    {
        QProcess child;
        child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--pending-at-exit")});
        const bool ended = child.waitForFinished(60000);
        if (!ended)
            child.kill();
        QVERIFY2(ended, "the application hung at its end");
        QCOMPARE(child.exitStatus(), QProcess::NormalExit);
        QCOMPARE(child.exitCode(), 0);
    }
};

namespace {

// An application that ends with a reply posted to it and never delivered.
int endWithPendingReply(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    Receiver receiver;
    NamedSlotReply reply(&receiver, QSharedPointer<QString>::create(QStringLiteral("onResult")));
    reply.deliver(QJsonObject{});
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc == 2 && qstrcmp(argv[1], "--pending-at-exit") == 0)
        return endWithPendingReply(argc, argv);
    QCoreApplication application(argc, argv);
    TestNamedSlotReply test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_namedslotreply.moc"
