// The Corvalo program.
#include "QVFileLogger.h"
#include "QVLog.h"
#include "QVLogFormatter.h"
#include "QVUncaughtExceptionHandler.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral(CORVALO_BUNDLE_NAME));
    QApplication::setOrganizationDomain(QStringLiteral(CORVALO_BUNDLE_ID));
    QApplication::setApplicationVersion(QStringLiteral(CORVALO_VERSION));

    QVLog::logLevelAll();
    QVLog::addLogger(QVLog::makeOSLogger());
    auto fileLogger = std::make_shared<QVFileLogger>();
    fileLogger->setRollingFrequency(std::chrono::seconds(86400));
    fileLogger->setMaximumFileSize(209715200);
    fileLogger->setMaximumNumberOfLogFiles(7);
    fileLogger->set_formatter(std::make_unique<QVLogFormatter>());
    QVLog::addLogger(fileLogger);
    QVUncaughtExceptionHandler::install();

    QVLogInfo("{} {} started, logging to {}", QApplication::applicationName(), QApplication::applicationVersion(),
              fileLogger->currentLogFilePath());
    QVLog::flush();
    return 0;
}
