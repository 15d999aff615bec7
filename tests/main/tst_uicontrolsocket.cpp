#include "main/UiControlSocket.h"

#include <QDialog>
#include <QFileDialog>
#include <QLabel>
#include <QLocalSocket>
#include <QPushButton>
#include <QSignalSpy>
#include <QSlider>
#include <QTemporaryDir>
#include <QVBoxLayout>
#include <QtTest>

// The interface control socket as a script outside the process uses it: a real local-socket
// client against windows of real widgets.
class TestUiControlSocket : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    UiControlSocket* m_control = nullptr;
    QWidget* m_window = nullptr;
    QPushButton* m_target = nullptr;
    QSlider* m_slider = nullptr;

    QString socketPath() const { return m_dir.filePath(QStringLiteral("ui")); }

    // One connection, one line, its answer; the event loop runs meanwhile, as in the
    // application (the server lives on this thread).
    QString ask(const QByteArray& line)
    {
        QLocalSocket client;
        client.connectToServer(socketPath());
        if (!client.waitForConnected(2000))
            return QStringLiteral("(no connection)");
        client.write(line + '\n');
        client.flush();
        QElapsedTimer clock;
        clock.start();
        while (!client.canReadLine() && clock.elapsed() < 5000)
            QTest::qWait(5);
        return QString::fromUtf8(client.readLine()).trimmed();
    }

    template <typename Widget>
    Widget* add(const QString& name)
    {
        auto* widget = new Widget(m_window);
        widget->setObjectName(name);
        m_window->layout()->addWidget(widget);
        return widget;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        m_control = new UiControlSocket(this);
        QVERIFY(m_control->listen(socketPath()));
        m_window = new QWidget;
        m_window->setLayout(new QVBoxLayout);
        m_target = add<QPushButton>(QStringLiteral("pbTarget"));
        add<QPushButton>(QStringLiteral("pbHidden"))->hide();
        add<QPushButton>(QStringLiteral("pbDisabled"))->setEnabled(false);
        m_slider = add<QSlider>(QStringLiteral("slValue"));
        m_slider->setRange(0, 100);
        add<QLabel>(QStringLiteral("lbContent"))->setText(QStringLiteral("Hello  there"));
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window));
    }

    void cleanupTestCase() { delete m_window; }

    void refusals_data()
    {
        QTest::addColumn<QByteArray>("line");
        QTest::addColumn<QString>("answer");
        QTest::newRow("hidden button")
            << QByteArray("click pbHidden") << "error no visible button pbHidden";
        QTest::newRow("disabled button")
            << QByteArray("click pbDisabled") << "error no visible button pbDisabled";
        QTest::newRow("unknown button")
            << QByteArray("click pbNone") << "error no visible button pbNone";
        QTest::newRow("click without a name") << QByteArray("click") << "error usage: click NAME";
        QTest::newRow("slide beyond the range")
            << QByteArray("slide slValue 101") << "error 101 outside 0..100";
        QTest::newRow("slide without a number")
            << QByteArray("slide slValue x") << "error usage: slide NAME VALUE";
        QTest::newRow("slide of a button")
            << QByteArray("slide pbTarget 1") << "error no visible slider pbTarget";
        QTest::newRow("choose without a dialog")
            << QByteArray("choose /tmp/a.bin") << "error no file dialog open";
        QTest::newRow("unknown command")
            << QByteArray("press pbTarget")
            << "error unknown command; known: click, slide, choose, texts";
        QTest::newRow("line too long")
            << QByteArray(UiControlSocket::kMaxLineLength + 1, 'x') << "error line too long";
    }

    void refusals()
    {
        QFETCH(QByteArray, line);
        QFETCH(QString, answer);
        QSignalSpy clicks(m_target, &QPushButton::clicked);
        QCOMPARE(ask(line), answer);
        QTest::qWait(20);
        QCOMPARE(clicks.count(), 0);
    }

    void clickPressesTheButtonAfterAnswering()
    {
        QSignalSpy clicks(m_target, &QPushButton::clicked);
        QCOMPARE(ask("click pbTarget"), QStringLiteral("ok"));
        QTRY_COMPARE(clicks.count(), 1);
    }

    // A modal dialog's own loop keeps the socket answering, and its buttons come first.
    void clickReachesTheModalDialog()
    {
        QDialog dialog(m_window);
        dialog.setLayout(new QVBoxLayout);
        auto* ok = new QPushButton(&dialog);
        ok->setObjectName(QStringLiteral("pbTarget"));
        dialog.layout()->addWidget(ok);
        connect(ok, &QPushButton::clicked, &dialog, &QDialog::accept);
        QSignalSpy windowClicks(m_target, &QPushButton::clicked);
        QString answer;
        QTimer::singleShot(50, this, [&] { answer = ask("click pbTarget"); });
        QTimer::singleShot(5000, &dialog, &QDialog::reject);
        QCOMPARE(dialog.exec(), int(QDialog::Accepted));
        QCOMPARE(answer, QStringLiteral("ok"));
        QCOMPARE(windowClicks.count(), 0);
    }

    void slideDragsAndReleases()
    {
        QSignalSpy released(m_slider, &QSlider::sliderReleased);
        QSignalSpy changed(m_slider, &QSlider::valueChanged);
        QCOMPARE(ask("slide slValue 42"), QStringLiteral("ok"));
        QCOMPARE(m_slider->value(), 42);
        QCOMPARE(released.count(), 1);
        QCOMPARE(changed.count(), 1);
    }

    void textsOfTheVisibleBoxes() { QCOMPARE(ask("texts"), QStringLiteral("ok Hello there")); }

    void chooseAcceptsThePath()
    {
        const QString path = m_dir.filePath(QStringLiteral("package.bin"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        QString answer;
        QTimer::singleShot(200, this, [&] { answer = ask(("choose " + path).toUtf8()); });
        const QString chosen = QFileDialog::getOpenFileName(nullptr, QStringLiteral("Choose"),
                                                            m_dir.path(), QStringLiteral("*.bin"));
        QCOMPARE(answer, QStringLiteral("ok"));
        QCOMPARE(chosen, path);
    }
};

QTEST_MAIN(TestUiControlSocket)
#include "tst_uicontrolsocket.moc"
