// The application's entry and exit: the two launch phases, URL-scheme launches, the quit question and the
// orderly shutdown.
#pragma once

#include "ShellServices.h"

#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>

class QSocketNotifier;
class QVFileLogger;
class PowerAssertions;
class URLEventChannel;

// Main thread.
class AppDelegate : public QObject
{
    Q_OBJECT
public:
    // Shows the question and calls back with true for the confirm button.
    using QuitQuestion = std::function<void(QWidget *presenter, std::function<void(bool confirmed)> answer)>;

    explicit AppDelegate(QVShellServices &services, QObject *parent = nullptr);
    ~AppDelegate() override;

    void setQuitQuestion(QuitQuestion question) { m_quitQuestion = std::move(question); }
    void setURLEventChannel(URLEventChannel *channel);

    // Logging, the crash handler, QVApp with its log path; then URL events are taken.
    void applicationWillFinishLaunching();
    // After the first window: hardware information, the public address, reachability, power assertions.
    void applicationDidFinishLaunching();

    enum class TerminateReply { Now, Later };
    // Asks "确定退出当前教室吗？" when the main window calls for it; Later means the answer decides.
    TerminateReply applicationShouldTerminate();
    // Media, links, caches, in that order, then "软件关闭".
    void applicationWillTerminate();

    // A URL-scheme launch, from the command line or from a second process.
    void handleURLEvent(const QString &url);

    // Every quit request (close button, Ctrl+Q, the last window closing, the session manager) goes through
    // applicationShouldTerminate; SIGTERM quits in order without the question.
    void installQuitHandling();

    QString currentLogFilePath() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void approveQuit();
    void activateApplication();
    void handleTerminationSignal();

    QVShellServices &m_services;
    QuitQuestion m_quitQuestion;
    std::shared_ptr<QVFileLogger> m_fileLogger;
    std::unique_ptr<PowerAssertions> m_power;
    QPointer<URLEventChannel> m_urlEvents;
    QSocketNotifier *m_terminationNotifier = nullptr;
    bool m_quitApproved = false;
    bool m_questionShown = false;
    bool m_terminated = false;
};
