/*
 * Drives the login window's log viewer, log upload and counted crash through the real window, and
 * finds the resulting dialogs among the application's top-level widgets. The viewer's two outcomes
 * are caught by callbacks set on the support tools. An upload is only recorded, and the test then
 * plays the server by calling its success or failure callback. The script that prints a log's tail
 * runs in a real bash, and the crash runs in a child process that leaves its log folder for the
 * parent to read.
 */
#include "LoginTestSupport.h"

#include "Corvalo/CustomView/QVWarningViewController/QVWarningViewController.h"
#include "Corvalo/Login/QVLoginSupportTools.h"
#include "QVFileLogger.h"
#include "QVLog.h"
#include "QVLogFormatter.h"
#include "QVUncaughtExceptionHandler.h"

#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QProcess>

#include <QScopeGuard>

#include <csignal>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

// Hidden dialogs are passed over, so one that was closed but not yet deleted counts as gone. With
// several visible, the first in Qt's list is returned.
QVWarningViewController *shownDialog()
{
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (auto *dialog = qobject_cast<QVWarningViewController *>(widget); dialog && dialog->isVisible())
            return dialog;
    }
    return nullptr;
}

} // namespace

class SupportToolsTest : public LoginWindowTest
{
protected:
    void TearDown() override
    {
        // A deleted widget leaves the top-level list, so the loop ends once no dialog is visible.
        // A dialog left open would be found by the next test's shownDialog().
        while (QVWarningViewController *dialog = shownDialog())
            delete dialog;
        LoginWindowTest::TearDown();
    }

    QString writeLog(const QString &name)
    {
        const QString path = m_dir.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        for (int i = 1; i <= 300; ++i)
            file.write(QByteArray("line ") + QByteArray::number(i) + '\n');
        return path;
    }
};

TEST_F(SupportToolsTest, TheLogViewerDoesNothingWithoutALogFile)
{
    QVLoginViewController &login = open();
    // The path is set but the file is never created: the click has to look at the disk, not just
    // at whether a path is known.
    app().setLogPath(m_dir.filePath(u"missing.log"_s));
    QTest::mouseClick(login.versionButton(), Qt::LeftButton);
    EXPECT_EQ(shownDialog(), nullptr);
}

TEST_F(SupportToolsTest, TheLogViewerRevealsTheFileOrShowsItsTail)
{
    QVLoginViewController &login = open();
    const QString path = writeLog(u"Corvalo 2026-12-26.log"_s);
    app().setLogPath(path);
    QStringList revealed;
    std::vector<std::pair<QString, QString>> tails;
    login.supportTools().setFileRevealer([&](const QString &file) { revealed << file; });
    login.supportTools().setTailShower(
        [&](const QString &folder, const QString &name) { tails.emplace_back(folder, name); });

    // The unchecked round must reveal the file and the checked one must show the tail. One entry
    // in each list afterwards proves that neither round took both ways.
    for (bool checked : {false, true}) {
        QTest::mouseClick(login.versionButton(), Qt::LeftButton);
        QVWarningViewController *dialog = shownDialog();
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->warningType(), 1);
        EXPECT_EQ(dialog->checkTitle(), u"Show tail"_s);
        EXPECT_EQ(dialog->message(), u"Log: "_s + QFileInfo(path).absolutePath());
        dialog->checkButton()->setChecked(checked);
        dialog->confirmAction();
        // Lets posted events and deferred deletions run, so the next click starts without
        // leftovers of this dialog.
        QTest::qWait(0);
    }
    EXPECT_EQ(revealed, QStringList{QFileInfo(path).absoluteFilePath()});
    ASSERT_EQ(tails.size(), 1u);
    EXPECT_EQ(tails[0].first, QFileInfo(path).absolutePath());
    EXPECT_EQ(tails[0].second, u"Corvalo 2026-12-26.log"_s);

    // Cancelling does nothing.
    QTest::mouseClick(login.versionButton(), Qt::LeftButton);
    shownDialog()->cancelAction();
    QTest::qWait(0);
    EXPECT_EQ(revealed.size(), 1);
    EXPECT_EQ(tails.size(), 1u);
}

TEST_F(SupportToolsTest, TheLogFolderUnderHomeReadsWithATilde)
{
    QVLoginViewController &login = open();
    // The template puts the folder straight into the home directory and Qt replaces the XXXXXX, so
    // a folder corvalo-log-AbC123 must read "Log: ~/corvalo-log-AbC123".
    QTemporaryDir home(QDir::homePath() + u"/corvalo-log-XXXXXX"_s);
    ASSERT_TRUE(home.isValid());
    const QString path = home.filePath(u"x.log"_s);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    app().setLogPath(path);
    login.version();
    ASSERT_NE(shownDialog(), nullptr);
    EXPECT_EQ(shownDialog()->message(), u"Log: ~/"_s + QDir(QDir::homePath()).relativeFilePath(home.path()));
}

TEST_F(SupportToolsTest, ShowLogGetsFolderAndNameAsTwoArgumentsAndPrintsTheTail)
{
    // A folder whose name would break an unquoted shell line.
    const QString folder = m_dir.filePath(u"my logs; touch pwned"_s);
    ASSERT_TRUE(QDir().mkpath(folder));
    QFile log(folder + u"/day $(id).log"_s);
    ASSERT_TRUE(log.open(QIODevice::WriteOnly));
    for (int i = 1; i <= 300; ++i)
        log.write(QByteArray("line ") + QByteArray::number(i) + '\n');
    log.close();
    QFile script(u":/ShowLog.sh"_s);
    ASSERT_TRUE(script.open(QIODevice::ReadOnly));
    QProcess bash;
    // If the folder's name were run as a command, "touch pwned" would leave its file in this
    // directory, where the last check looks for it.
    bash.setWorkingDirectory(m_dir.path());
    // QProcess starts bash directly, with no shell in between to split or expand the arguments.
    // The script itself arrives on standard input.
    bash.start(u"bash"_s, QVLoginSupportTools::showLogArguments(folder, u"day $(id).log"_s));
    bash.write(script.readAll());
    // Gives bash the end of its input. Without it bash would wait for more lines and the ten
    // seconds would run out.
    bash.closeWriteChannel();
    ASSERT_TRUE(bash.waitForFinished(10000));
    EXPECT_EQ(bash.exitCode(), 0) << bash.readAllStandardError().toStdString();
    const QStringList lines =
        QString::fromUtf8(bash.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
    // The tail is 200 lines long: of 300 lines the first 100 are left out, so it runs from 101 to
    // 300.
    ASSERT_EQ(lines.size(), 200);
    EXPECT_EQ(lines.first(), u"line 101"_s);
    EXPECT_EQ(lines.last(), u"line 300"_s);
    EXPECT_FALSE(QFileInfo::exists(m_dir.filePath(u"pwned"_s)));
}

TEST_F(SupportToolsTest, TheLogUploadUsesTheLogKeyAndShowsTheAddressAsAQRCode)
{
    QVLoginViewController &login = open();
    app().setUserInfo(QVUserInfoModel::fromJson(user(u"10001"_s)));
    const QString path = writeLog(u"Corvalo.2026-12-26.log"_s);
    login.supportTools().uploadToQiniu(path);
    ASSERT_EQ(requests.uploads.size(), 1u);
    // Four random characters go between the name and its last suffix. The earlier dot stays in the
    // name, as in LOG/10001/Corvalo.2026-12-26_A1B2.log.
    const QRegularExpression key(u"^LOG/10001/Corvalo\\.2026-12-26_[A-Z0-9]{4}\\.log$"_s);
    EXPECT_TRUE(key.match(requests.uploads[0].key).hasMatch()) << requests.uploads[0].key.toStdString();
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(requests.uploads[0].data, file.readAll());

    // An answer without a key shows nothing; one with a key shows the QR code without buttons.
    requests.uploads[0].success(QJsonObject{});
    EXPECT_EQ(shownDialog(), nullptr);
    requests.uploads[0].success(QJsonObject{{u"key"_s, requests.uploads[0].key}});
    QVWarningViewController *dialog = shownDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->warningType(), 3);
    EXPECT_EQ(dialog->titleMessage(), u"将二维码发送给技术支持！"_s);
    EXPECT_EQ(dialog->QRImage(),
              QVApp::createQRImageForString(QVNetwork::fileSiteAddress() + u'/' + requests.uploads[0].key,
                                            200, 200));
    // Removed by hand, or the next shownDialog() could return this dialog instead of the one for
    // the failure.
    delete dialog;

    // The same recorded upload is answered once more, this time with a failure whose text must
    // reach the user unchanged.
    requests.uploads[0].failure(transportError(u"bad token"_s));
    dialog = shownDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->titleMessage(), u"Log upload failed!"_s);
    EXPECT_EQ(dialog->message(), u"bad token"_s);
}

// The tenth call in a row crashes the program, so the reset by the Shift key is what lets 18 calls
// pass here: 9, back to 0, then 9 again.
TEST_F(SupportToolsTest, NineCallsAModifierAndNineMoreRaiseNothing)
{
    QVLoginViewController &login = open();
    for (int i = 0; i < 9; ++i)
        login.backDoor();
    EXPECT_EQ(login.session().num, 9);
    QTest::keyPress(login.nameText(), Qt::Key_Shift, Qt::ShiftModifier);
    EXPECT_EQ(login.session().num, 0);
    for (int i = 0; i < 9; ++i)
        login.backDoor();
    EXPECT_EQ(login.session().num, 9);
}

TEST_F(SupportToolsTest, TheTenthCallLeavesACrashReportInTheDayLogFile)
{
    // The child starts the test binary again; it writes into a folder named by this process.
    const auto folderOf = [](qint64 pid) {
        return QDir::temp().filePath(u"corvalo-crash-test-%1"_s.arg(pid));
    };
    // Both processes arrive at the same folder: the child's getppid() is the parent's getpid(), so
    // process 4321 gives corvalo-crash-test-4321 on either side.
    const QString logs = folderOf(::getpid());
    // The block runs in the child alone, so its log sink and exception handler don't touch this
    // process. The child must die by SIGABRT while it waits; reaching std::exit(0) would fail the
    // check. The pattern is matched against the child's standard error.
    EXPECT_EXIT(
        {
            const QString childLogs = folderOf(::getppid());
            QDir().mkpath(childLogs);
            auto sink = std::make_shared<QVFileLogger>(QVFileManagerDefault(childLogs));
            sink->set_formatter(std::make_unique<QVLogFormatter>());
            sink->currentLogFilePath();
            QVLog::logLevelAll();
            QVUncaughtExceptionHandler::install();
            QVLoginViewController &login = open();
            for (int i = 0; i < 10; ++i)
                login.backDoor();
            QTest::qWait(10000);
            std::exit(0);
        },
        ::testing::KilledBySignal(SIGABRT), "Reason: 你长得太帅了，所以程序崩溃了");
    // The child made the folder but was killed before it could clean up. The guard removes it even
    // when an ASSERT below leaves the test early.
    const auto removeFolder = qScopeGuard([&] { QDir(logs).removeRecursively(); });
    const QStringList files = QDir(logs).entryList(QDir::Files);
    ASSERT_EQ(files.size(), 1);
    QFile day(QDir(logs).filePath(files.first()));
    ASSERT_TRUE(day.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(day.readAll());
    // The child is dead by now, so finding the text proves that the report had reached the file
    // before the abort. A failure prints just the first 400 characters.
    EXPECT_TRUE(text.contains(
        u"崩溃信息：\n[ Uncaught Exception ]\n\nName: 自定义异常, \n\nReason: 你长得太帅了，所以程序崩溃了\n"_s))
        << text.left(400).toStdString();
}
