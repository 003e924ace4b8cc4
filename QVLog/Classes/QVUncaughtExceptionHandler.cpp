/*
 * Writes a crash report when the process gets one of the handled signals or ends through
 * std::terminate. install() first gathers the process facts, then sets the handlers; both handlers
 * fill in a QVCrashException and give it to HandleException(), which formats the report as an
 * error line. That line goes straight to the file logger's descriptor and to standard error, past
 * the asynchronous logger, whose queue may never be drained in a dying process.
 */
#include "QVUncaughtExceptionHandler.h"

#include "QVFileLogger.h"
#include "QVLog.h"
#include "QVLogFormatter.h"
#include "QVLogTime.h"

#include <QCoreApplication>
#include <QSysInfo>
#include <QUuid>

#include <csignal>
#include <cstdlib>
#include <cxxabi.h>
#include <exception>
#include <execinfo.h>
#include <memory>
#include <unistd.h>

const QString UncaughtExceptionHandlerSignalExceptionName =
    QStringLiteral("UncaughtExceptionHandlerSignalExceptionName");
const QString UncaughtExceptionHandlerSignalKey = QStringLiteral("UncaughtExceptionHandlerSignalKey");
const QString UncaughtExceptionHandlerAddressesKey = QStringLiteral("UncaughtExceptionHandlerAddressesKey");

namespace {

constexpr int handledSignals[] = {SIGFPE,  SIGBUS,  SIGHUP,  SIGINT,  SIGILL, SIGPIPE,
                                  SIGQUIT, SIGABRT, SIGSEGV, SIGTRAP, SIGALRM};

// Prepared at install, so the handlers only fill in the time and the UUID.
struct ProcessFacts
{
    QString process;
    QString path;
    QString identifier;
    QString version;
    QString osVersion;
    // Null until prepareFacts() has run; reportText() and HandleException() test these pointers to
    // catch up when install() was not called.
    std::unique_ptr<QVLogFormatter> formatter;
    std::unique_ptr<QVLogTime> reportTime;
};

ProcessFacts &facts()
{
    static ProcessFacts instance;
    return instance;
}

// Copies the values as they stand now, so the application's name, version and domain have to be
// set before install(); what is set later does not show in a report.
void prepareFacts()
{
    ProcessFacts &f = facts();
    const QString name = QCoreApplication::applicationName();
    f.process = QStringLiteral("%1 [%2]").arg(name, QString::number(::getpid()));
    const QStringList arguments = QCoreApplication::arguments();
    f.path = arguments.isEmpty() ? QCoreApplication::applicationFilePath() : arguments.first();
    f.identifier = QCoreApplication::organizationDomain();
    // With version 2.1 and bundle version 35 the report shows "2.1 (35)"; without the property it
    // shows "2.1 (2.1)".
    const QString buildVersion = qApp ? qApp->property("CFBundleVersion").toString() : QString();
    f.version = QStringLiteral("%1 (%2)").arg(QCoreApplication::applicationVersion(),
                                              buildVersion.isEmpty() ? QCoreApplication::applicationVersion()
                                                                     : buildVersion);
    f.osVersion = QSysInfo::prettyProductName() + QStringLiteral(" (") + QSysInfo::kernelVersion() + u')';
    f.formatter = std::make_unique<QVLogFormatter>();
    f.reportTime = std::make_unique<QVLogTime>(QStringLiteral("yyyy-MM-dd HH:mm:ss.sss ZZZ"));
}

QString reasonForSignal(int signal)
{
    switch (signal) {
    case SIGHUP:
        return QStringLiteral("Signal SIGHUP was raised!\n");
    case SIGINT:
        return QStringLiteral("Signal SIGINT was raised!\n");
    case SIGQUIT:
        return QStringLiteral("Signal SIGQUIT was raised!\n");
    case SIGILL:
        return QStringLiteral("Signal SIGILL was raised!\n");
    case SIGABRT:
        return QStringLiteral("Signal SIGABRT was raised!\n");
    case SIGFPE:
        return QStringLiteral("Signal SIGFPE was raised!\n");
    case SIGBUS:
        return QStringLiteral("Signal SIGBUS was raised!\n");
    case SIGSEGV:
        return QStringLiteral("Signal SIGSEGV was raised!\n");
    case SIGPIPE:
        return QStringLiteral("Signal SIGPIPE was raised!\n");
    case SIGALRM:
        return QStringLiteral("Signal SIGALRM was raised!\n");
    // Of the handled signals only SIGTRAP lands here and shows its number.
    default:
        return QStringLiteral("Signal %1 was raised!").arg(signal);
    }
}

bool isFaultSignal(int signal)
{
    // Signals for which SignalHandler() ends the process itself; for the others it returns after
    // the report, and after SIGABRT abort() still ends the process.
    return signal == SIGSEGV || signal == SIGBUS || signal == SIGILL || signal == SIGFPE || signal == SIGTRAP;
}

void writeAll(int descriptor, const QByteArray &bytes)
{
    const char *data = bytes.constData();
    qsizetype left = bytes.size();
    while (left > 0) {
        // write() may take only a part: of 300 bytes it may accept 200, and the loop then sends
        // the last 100. An interrupted call is repeated; any other error gives up.
        const ssize_t written = ::write(descriptor, data, std::size_t(left));
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return;
        }
        data += written;
        left -= written;
    }
}

// Set while a report is built and written, so a fault inside the report does not start another one
// on the same thread; per thread, so it does not silence a crash elsewhere.
thread_local bool reporting = false;

[[noreturn]] void terminateHandler()
{
    QVCrashException exception;
    if (const std::type_info *type = abi::__cxa_current_exception_type()) {
        int status = 0;
        // The demangler allocates with malloc, hence std::free. "St13runtime_error" becomes
        // "std::runtime_error"; a status other than 0 leaves the mangled name in use.
        std::unique_ptr<char, void (*)(void *)> demangled(
            abi::__cxa_demangle(type->name(), nullptr, nullptr, &status), std::free);
        exception.name = QString::fromUtf8(status == 0 ? demangled.get() : type->name());
        try {
            // Thrown again only to reach what(); an exception of a type not derived from
            // std::exception keeps an empty reason.
            std::rethrow_exception(std::current_exception());
        } catch (const std::exception &e) {
            exception.reason = QString::fromUtf8(e.what());
        } catch (...) {
        }
    } else {
        exception.name = QStringLiteral("std::terminate");
        exception.reason = QStringLiteral("terminate called without an active exception");
    }
    exception.callStackSymbols = QVUncaughtExceptionHandler::backtrace();
    HandleException(exception);
    std::abort();
}

} // namespace

void QVUncaughtExceptionHandler::install()
{
    prepareFacts();
    std::set_terminate(terminateHandler);

    // A stack overflow leaves no stack to report on: the handlers run on their own.
    static std::unique_ptr<char[]> alternateStack(new char[1 << 16]);
    stack_t stack{};
    // The memory is static because the system goes on using it after install() returns; the
    // setting holds for the calling thread.
    stack.ss_sp = alternateStack.get();
    stack.ss_size = 1 << 16;
    ::sigaltstack(&stack, nullptr);

    struct sigaction action
    {
    };
    action.sa_handler = SignalHandler;
    action.sa_flags = SA_ONSTACK;
    // The empty mask holds back no other signals; the signal being handled is still blocked until
    // its handler returns.
    sigemptyset(&action.sa_mask);
    for (int signal : handledSignals)
        ::sigaction(signal, &action, nullptr);
}

QStringList QVUncaughtExceptionHandler::backtrace()
{
    void *frames[128];
    // The leading colons pick the C library's function, since the member has the same name; at
    // most 128 frames are kept.
    const int count = ::backtrace(frames, 128);
    // One block holds the pointers and the texts, so a single free releases it; null on failure
    // gives an empty list.
    std::unique_ptr<char *, void (*)(void *)> symbols(::backtrace_symbols(frames, count), std::free);
    QStringList result;
    for (int i = 0; symbols && i < count; ++i)
        result << QString::fromLocal8Bit(symbols.get()[i]);
    return result;
}

QString QVUncaughtExceptionHandler::reportText(const QVCrashException &exception)
{
    ProcessFacts &f = facts();
    if (!f.reportTime)
        prepareFacts();
    // terminateHandler() brings finished symbols; SignalHandler() leaves them empty and puts the
    // trace into userInfo, which is then shown as described text.
    const QString symbols =
        exception.callStackSymbols.isEmpty()
            ? QVLog::describe(exception.userInfo)
            : exception.callStackSymbols.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
    // Joined piece by piece: a field that holds "%1" must stay as it is.
    return QStringLiteral("\n[ Uncaught Exception ]\n\nName: ") + exception.name +
           QStringLiteral(", \n\nReason: ") + exception.reason + QStringLiteral("\n\nProcess: ") + f.process +
           QStringLiteral("\n\nPath: ") + f.path + QStringLiteral("\n\nIdentifier: ") + f.identifier +
           QStringLiteral("\n\nVersion: ") + f.version + QStringLiteral("\n\nDate/Time: ") +
           f.reportTime->format(std::chrono::system_clock::now()) + QStringLiteral("\n\nOS Version: ") +
           f.osVersion + QStringLiteral("\n\nAnonymous UUID: ") +
           QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper() +
           QStringLiteral("\n\n[ Fe Symbols Start ]\n") + symbols + QStringLiteral("[ Fe Symbols End ]\n\n");
}

void QVUncaughtExceptionHandler::handleException(const QVCrashException &exception)
{
    HandleException(exception);
}

void HandleException(const QVCrashException &exception)
{
    // With the error flag off no report is written at all.
    if (reporting || !QVLog::passes(QVLogFlagError))
        return;
    reporting = true;
    ProcessFacts &f = facts();
    if (!f.formatter)
        prepareFacts();
    const QString message = QStringLiteral("崩溃信息：") + QVUncaughtExceptionHandler::reportText(exception);
    const QByteArray line =
        f.formatter->formatLine(QVLogFlagError, std::chrono::system_clock::now(), message).toUtf8() + '\n';
    // Without an open file this is -1, and standard error alone gets the report.
    const int descriptor = QVFileLogger::crashReportDescriptor();
    if (descriptor >= 0) {
        writeAll(descriptor, line);
        ::fdatasync(descriptor);
    }
    writeAll(STDERR_FILENO, line);
    reporting = false;
}

void SignalHandler(int signal)
{
    QVCrashException exception;
    exception.name = UncaughtExceptionHandlerSignalExceptionName;
    exception.reason = reasonForSignal(signal);
    exception.userInfo = {{UncaughtExceptionHandlerAddressesKey, QVUncaughtExceptionHandler::backtrace()},
                          {UncaughtExceptionHandlerSignalKey, signal}};
    HandleException(exception);
    if (isFaultSignal(signal)) {
        // Returning would run the faulting instruction again; end the process by the signal itself, so the
        // crash is not reported as success.
        ::signal(signal, SIG_DFL);
        ::raise(signal);
    }
}
