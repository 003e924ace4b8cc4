// A private PulseAudio daemon with null sinks for the tests of one process. It listens on a socket
// in a temporary folder and PULSE_SERVER points there, so libpulse and Qt Multimedia use it and
// never the machine's own server. Start it before anything asks Qt Multimedia for devices.
#pragma once

#include <gtest/gtest.h>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <cmath>
#include <csignal>
#include <memory>
#include <sys/prctl.h>

class PulseDaemon
{
public:
    struct Sink
    {
        QString name;
        QString description;
    };

    // A source made from a sink's monitor: Qt Multimedia lists no monitors as inputs.
    struct Source
    {
        QString name;
        QString description;
        QString monitorOf;
    };

    explicit PulseDaemon(const QList<Sink> &sinks, const QList<Source> &sources = {})
    {
        const QString root = m_dir.path();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        for (const char *key : {"HOME", "XDG_RUNTIME_DIR", "PULSE_RUNTIME_PATH", "XDG_CONFIG_HOME"})
            env.insert(QString::fromLatin1(key), root);
        env.insert(QStringLiteral("PULSE_STATE_PATH"), root + QStringLiteral("/state"));
        env.remove(QStringLiteral("PULSE_SERVER"));
        env.remove(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"));
        QStringList arguments{
            QStringLiteral("-n"),
            QStringLiteral("--daemonize=no"),
            QStringLiteral("--exit-idle-time=-1"),
            QStringLiteral("--use-pid-file=false"),
            QStringLiteral("--log-target=stderr"),
            QStringLiteral("--log-level=error"),
            QStringLiteral("-L"),
            QStringLiteral("module-native-protocol-unix socket=%1/native auth-anonymous=1").arg(root)};
        for (const Sink &sink : sinks)
            arguments << QStringLiteral("-L")
                      << QStringLiteral("module-null-sink sink_name=%1 sink_properties=device.description=%2")
                             .arg(sink.name, sink.description);
        for (const Source &source : sources) {
            arguments << QStringLiteral("-L")
                      << QStringLiteral("module-remap-source source_name=%1 master=%2.monitor "
                                        "source_properties=device.description=%3")
                             .arg(source.name, source.monitorOf, source.description);
        }
        m_process.setProcessEnvironment(env);
        // The daemon ends with the test process, also when that one crashes.
        m_process.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGTERM); });
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_process.start(QStringLiteral("pulseaudio"), arguments);
        m_server = QStringLiteral("unix:%1/native").arg(root);
        qputenv("PULSE_SERVER", m_server.toUtf8());
        QElapsedTimer waited;
        waited.start();
        while (waited.elapsed() < 10000 && m_process.state() != QProcess::NotRunning) {
            if (pactl({QStringLiteral("info")}).contains(QStringLiteral("Server Name")))
                return;
            QThread::msleep(50);
        }
        ADD_FAILURE() << "the PulseAudio daemon did not start";
    }

    ~PulseDaemon()
    {
        resume();
        m_process.terminate();
        if (!m_process.waitForFinished(3000)) {
            m_process.kill();
            m_process.waitForFinished(3000);
        }
    }

    QString server() const { return m_server; }
    qint64 pid() const { return m_process.processId(); }
    // The daemon stops answering, and goes on again.
    void pause() { ::kill(pid_t(pid()), SIGSTOP); }
    void resume() { ::kill(pid_t(pid()), SIGCONT); }

    QString pactl(const QStringList &arguments) const
    {
        QProcess tool;
        tool.start(QStringLiteral("pactl"), QStringList{QStringLiteral("--server=") + m_server} + arguments);
        if (!tool.waitForFinished(5000)) {
            tool.kill();
            tool.waitForFinished();
        }
        return QString::fromUtf8(tool.readAllStandardOutput()).trimmed();
    }
    QString defaultSink() const { return pactl({QStringLiteral("get-default-sink")}); }
    QString defaultSource() const { return pactl({QStringLiteral("get-default-source")}); }

    // Records a source as 16 kHz mono 16-bit samples while the work runs and the events go on.
    class Recording
    {
    public:
        Recording(const QString &server, const QString &source)
        {
            m_tool.start(QStringLiteral("parec"),
                         {QStringLiteral("--server=") + server, QStringLiteral("-d"), source,
                          QStringLiteral("--raw"), QStringLiteral("--format=s16le"),
                          QStringLiteral("--rate=16000"), QStringLiteral("--channels=1"),
                          QStringLiteral("--latency-msec=20")});
            m_tool.waitForStarted();
        }
        ~Recording() { finish(); }
        // Stops the recording; the peak of what it heard, 0 to 1.
        double finish()
        {
            if (m_tool.state() != QProcess::NotRunning) {
                m_samples += m_tool.readAllStandardOutput();
                m_tool.terminate();
                m_tool.waitForFinished(3000);
                m_samples += m_tool.readAllStandardOutput();
            }
            double peak = 0;
            const auto *samples = reinterpret_cast<const qint16 *>(m_samples.constData());
            for (qsizetype i = 0; i < m_samples.size() / 2; ++i)
                peak = std::max(peak, std::abs(samples[i]) / 32768.0);
            return peak;
        }
        qsizetype bytes() const { return m_samples.size(); }

    private:
        QProcess m_tool;
        QByteArray m_samples;
    };

    // Plays a sine tone of the given length into a sink (the microphone feed), without waiting.
    void playTone(const QString &sink, int ms, double amplitude = 0.8)
    {
        auto *tool = new QProcess;
        tool->start(QStringLiteral("pacat"),
                    {QStringLiteral("--server=") + m_server, QStringLiteral("--playback"),
                     QStringLiteral("-d"), sink, QStringLiteral("--raw"), QStringLiteral("--format=s16le"),
                     QStringLiteral("--rate=8000"), QStringLiteral("--channels=1")});
        tool->waitForStarted();
        QByteArray samples(8 * ms * 2, Qt::Uninitialized);
        auto *out = reinterpret_cast<qint16 *>(samples.data());
        for (int i = 0; i < 8 * ms; ++i)
            out[i] = qint16(std::lround(amplitude * 32767 * std::sin(2 * M_PI * 440 * i / 8000.0)));
        tool->write(samples);
        tool->closeWriteChannel();
        m_tones.emplace_back(tool);
    }
    // Ends the tones still playing.
    void stopTones()
    {
        for (const auto &tool : m_tones) {
            tool->kill();
            tool->waitForFinished(3000);
        }
        m_tones.clear();
    }

private:
    QTemporaryDir m_dir;
    QProcess m_process;
    QString m_server;
    std::vector<std::unique_ptr<QProcess>> m_tones;
};

// One daemon for the whole test process, with the sinks that the device tests use.
class PulseEnvironment : public ::testing::Environment
{
public:
    static inline const QList<PulseDaemon::Sink> kSinks{
        {QStringLiteral("speakerA"), QStringLiteral("Speaker_A")},
        {QStringLiteral("speakerB"), QStringLiteral("Speaker_B")},
        {QStringLiteral("micFeed"), QStringLiteral("Mic_feed")}};

    // The microphone hears what is played into micFeed, the line input what speakerB plays.
    static inline const QList<PulseDaemon::Source> kSources{
        {QStringLiteral("mic"), QStringLiteral("Microphone"), QStringLiteral("micFeed")},
        {QStringLiteral("line"), QStringLiteral("Line_in"), QStringLiteral("speakerB")}};

    // The defaults are set before Qt Multimedia first looks: it does not follow later changes.
    void SetUp() override
    {
        s_daemon = new PulseDaemon(kSinks, kSources);
        s_daemon->pactl({QStringLiteral("set-default-sink"), QStringLiteral("micFeed")});
        s_daemon->pactl({QStringLiteral("set-default-source"), QStringLiteral("line")});
    }
    void TearDown() override
    {
        delete s_daemon;
        s_daemon = nullptr;
    }
    static PulseDaemon &daemon() { return *s_daemon; }

private:
    static inline PulseDaemon *s_daemon = nullptr;
};

// The one daemon of a test program, registered once however many of its files include this header.
inline const auto *const kPulseEnvironment = ::testing::AddGlobalTestEnvironment(new PulseEnvironment);
