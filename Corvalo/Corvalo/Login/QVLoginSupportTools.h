// The login window's tools for support staff: the log viewer behind the version label, the log
// upload that hands its address over as a QR code, and the crash test that tries out the crash
// capture.
#pragma once

#include <QString>
#include <QStringList>

#include <functional>

class QWidget;
class QVApp;
class QVLoginRequests;
struct QVLoginSession;

// Main thread, except the crash test's exception, which is raised on a pool thread.
class QVLoginSupportTools
{
public:
    QVLoginSupportTools(QVApp &app, QVLoginRequests &requests, QWidget *presenter, QVLoginSession &session);

    // The dialog "Log: <folder>" with the box "Show tail"; confirmed, the file is shown in the file
    // manager, or with the box on, the log's tail is written to the console. Nothing without a file.
    void version();
    // Uploads the log file under QVLogUploadKey() and shows the address as a QR code.
    void uploadToQiniu(const QString &path);
    // The tenth call since the last reset raises the named exception on a pool thread.
    void backDoor();

    // What the two answers of the log viewer do; tests replace them.
    using Reveal = std::function<void(const QString &path)>;
    void setFileRevealer(Reveal reveal) { m_reveal = std::move(reveal); }
    // Runs the ShowLog script with the log folder and the file name as its two arguments.
    using ShowTail = std::function<void(const QString &folder, const QString &fileName)>;
    void setTailShower(ShowTail show) { m_showTail = std::move(show); }
    // The ShowLog program and its arguments for a log: "bash" reads the script on its input.
    static QStringList showLogArguments(const QString &folder, const QString &fileName);

private:
    QVApp &m_app;
    QVLoginRequests &m_requests;
    QWidget *m_presenter;
    QVLoginSession &m_session;
    Reveal m_reveal;
    ShowTail m_showTail;
};
