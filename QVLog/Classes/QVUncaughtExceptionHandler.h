// Crash capture: uncaught exceptions and fatal signals become a crash report in the log.
#pragma once

#include <QString>
#include <QStringList>
#include <QVariantMap>

/// Each equals its own name.
extern const QString UncaughtExceptionHandlerSignalExceptionName;
extern const QString UncaughtExceptionHandlerSignalKey;
extern const QString UncaughtExceptionHandlerAddressesKey;

/// What a report is made from: an uncaught C++ exception (its type and what()) or a signal.
struct QVCrashException
{
    QString name;
    QString reason;
    QVariantMap userInfo;
    /// Empty for an exception made from a signal.
    QStringList callStackSymbols;
};

/// Installed once at launch, after the loggers; never removed. The handlers run on the thread that
/// raised the exception or received the signal.
class QVUncaughtExceptionHandler
{
public:
    /// Sets the terminate handler and the handlers of SIGFPE, SIGBUS, SIGHUP, SIGINT, SIGILL, SIGPIPE,
    /// SIGQUIT, SIGABRT, SIGSEGV, SIGTRAP and SIGALRM, in that order, on an alternate signal stack.
    static void install();
    /// The current call stack, at most 128 frames, one symbol text per frame.
    static QStringList backtrace();
    /// The report text for an exception, as the log receives it.
    static QString reportText(const QVCrashException &exception);

    void handleException(const QVCrashException &exception);
};

/// Writes the report synchronously, straight to the day file and the console, without the logger's
/// queue or locks, when the error flag passes.
void HandleException(const QVCrashException &exception);
/// Reports the signal; afterwards a fault signal is re-raised with its default action so the process ends
/// by it, and SIGHUP, SIGINT, SIGQUIT, SIGPIPE and SIGALRM let the process go on.
void SignalHandler(int signal);
