/*
 * Serves support staff from the login window: shows where the log lies or prints its tail, uploads
 * a log and answers with a QR code, and crashes the program on request. The tools report through
 * modal dialogs or the console. The log viewer's two actions sit in replaceable functions, and the
 * crash counter lives in the session shared with the window, which resets it too.
 */
#include "QVLoginSupportTools.h"

#include "QVLoginRequests.h"
#include "QVLoginSession.h"

#include "Corvalo/CustomView/Common/QVFileReveal.h"
#include "Corvalo/CustomView/QVWarningViewController/QVWarningViewController.h"
#include "Corvalo/QVAppManager/QVApp/QVApp.h"
#include "QVLog.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QProcess>
#include <QThreadPool>

#include <stdexcept>

using namespace Qt::StringLiterals;

// The crash capture names an exception by its type: this one carries the crash test's name.
struct 自定义异常 : std::runtime_error
{
    using std::runtime_error::runtime_error;
};

namespace {

// The process has no parent, so its finished handler deletes it. The function itself returns at
// once; the output is logged when bash has ended.
void showTailOnConsole(const QString &folder, const QString &fileName)
{
    QFile script(u":/ShowLog.sh"_s);
    if (!script.open(QIODevice::ReadOnly))
        return;
    // The script comes on bash's input; folder and name stay two arguments, never shell text.
    auto *process = new QProcess;
    // Error text joins the normal output, so the one readAll() in the handler logs both.
    process->setProcessChannelMode(QProcess::MergedChannels);
    QObject::connect(process, &QProcess::finished, process,
                     [process](int exitCode, QProcess::ExitStatus status) {
                         const QString output = QString::fromUtf8(process->readAll());
                         if (status == QProcess::NormalExit && exitCode == 0)
                             qInfo().noquote() << u"ShowLog: "_s + output;
                         else
                             qWarning().noquote() << u"ShowLog 错误: "_s + output;
                         process->deleteLater();
                     });
    process->start(u"bash"_s, QVLoginSupportTools::showLogArguments(folder, fileName));
    process->write(script.readAll());
    // Ends bash's input; without this bash would go on waiting for more script.
    process->closeWriteChannel();
}

// With the home folder /home/qv, "/home/qv/logs" gives "~/logs", while "/home/qv2/logs" stays
// whole because the slash is part of the test.
QString homeAbbreviated(const QString &path)
{
    const QString home = QDir::homePath();
    if (path == home || path.startsWith(home + u'/'))
        return u'~' + path.mid(home.size());
    return path;
}

} // namespace

QVLoginSupportTools::QVLoginSupportTools(QVApp &app, QVLoginRequests &requests, QWidget *presenter,
                                         QVLoginSession &session)
    : m_app(app), m_requests(requests), m_presenter(presenter), m_session(session),
      m_reveal(QVRevealInFileManager), m_showTail(showTailOnConsole)
{}

QStringList QVLoginSupportTools::showLogArguments(const QString &folder, const QString &fileName)
{
    // -s makes bash read its commands from the input; -- ends the options, so a folder beginning
    // with a dash still arrives as $1, and the name as $2.
    return {u"-s"_s, u"--"_s, folder, fileName};
}

void QVLoginSupportTools::version()
{
    const QString path = m_app.logPath();
    if (path.isEmpty() || !QFileInfo::exists(path))
        return;
    const QFileInfo file(path);
    auto *dialog = new QVWarningViewController;
    dialog->setWarningType(1);
    dialog->setCheckTitle(u"Show tail"_s);
    dialog->setMessage(u"Log: %1"_s.arg(homeAbbreviated(file.absolutePath())));
    // Captures copies instead of this, so the dialog keeps the actions that were set when it
    // opened.
    dialog->setConfirm([reveal = m_reveal, showTail = m_showTail, file](bool checked) {
        if (checked)
            showTail(file.absolutePath(), file.fileName());
        else
            reveal(file.absoluteFilePath());
    });
    dialog->presentAsModalWindow(m_presenter);
}

void QVLoginSupportTools::uploadToQiniu(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return;
    const QString key = QVLogUploadKey(m_app.openID(), QFileInfo(path).fileName());
    // The answer comes later, when the presenter may be gone; the guarded pointer is then null.
    QPointer<QWidget> presenter(m_presenter);
    m_requests.uploadFile(
        file.readAll(), key,
        [presenter](const QJsonObject &answer) {
            // The address is built from the key the answer names, not from the one sent; without
            // it no dialog opens.
            const QString stored = answer.value(u"key"_s).toString();
            if (stored.isEmpty())
                return;
            auto *dialog = new QVWarningViewController;
            dialog->setWarningType(3);
            dialog->setTitleMessage(u"将二维码发送给技术支持！"_s);
            dialog->setQRImage(
                QVApp::createQRImageForString(QVNetwork::fileSiteAddress() + u'/' + stored, 200, 200));
            dialog->presentAsModalWindow(presenter);
        },
        [presenter](const QVNetworkError &error) {
            auto *dialog = new QVWarningViewController;
            dialog->setWarningType(0);
            dialog->setTitleMessage(u"Log upload failed!"_s);
            dialog->setMessage(error.localizedDescription);
            dialog->presentAsModalWindow(presenter);
        });
}

void QVLoginSupportTools::backDoor()
{
    // Judged by the count before this call: 0 to 8 only count on, 9 is the tenth call.
    const qint64 before = m_session.num;
    m_session.num += 1;
    if (before != 9)
        return;
    m_session.num = 0;
    QThreadPool::globalInstance()->start([] { throw 自定义异常("你长得太帅了，所以程序崩溃了"); });
}
