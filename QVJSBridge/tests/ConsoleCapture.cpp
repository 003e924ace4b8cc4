/*
 * Sorts the console lines of the qvjsbridge category into two lists while an object is alive, and
 * drops messages of other categories. The lists and their mutex are file-level, so instances share
 * them. Readers get copies taken under the lock.
 */
#include "ConsoleCapture.h"

#include <QMutex>
#include <QMutexLocker>

#include <cstring>

namespace {

QMutex mutex;
QStringList warningLines;
QStringList infoLines;

} // namespace

ConsoleCapture::ConsoleCapture()
{
    // The lists outlive the object, so lines of an earlier capture must go before the handler is
    // installed.
    clear();
    m_previous = qInstallMessageHandler(&ConsoleCapture::handler);
}

ConsoleCapture::~ConsoleCapture()
{
    qInstallMessageHandler(m_previous);
}

void ConsoleCapture::handler(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (!context.category || std::strcmp(context.category, "qvjsbridge") != 0)
        return;
    // Whatever is not QtInfoMsg, debug output included, goes to the warnings.
    QMutexLocker locker(&mutex);
    (type == QtInfoMsg ? infoLines : warningLines).append(message);
}

QStringList ConsoleCapture::warnings() const
{
    QMutexLocker locker(&mutex);
    return warningLines;
}

QStringList ConsoleCapture::infos() const
{
    QMutexLocker locker(&mutex);
    return infoLines;
}

qsizetype ConsoleCapture::count(const QString &text) const
{
    QMutexLocker locker(&mutex);
    qsizetype n = 0;
    for (const QStringList *lines : {&warningLines, &infoLines})
        for (const QString &line : *lines)
            n += line.contains(text) ? 1 : 0;
    return n;
}

void ConsoleCapture::clear()
{
    QMutexLocker locker(&mutex);
    warningLines.clear();
    infoLines.clear();
}
