/*
 * Turns one spdlog message into one UTF-8 log line: a tag for the kind of message, a blank, the
 * local time, a colon and the text. Sinks go through format(), which keeps ready-made bytes for
 * the tags and for the last time. formatLine() builds the same layout as a QString for the crash
 * report, which adds its own line break.
 */
#include "QVLogFormatter.h"

#include "QVLog.h"

namespace {

// The statics are converted once, on first use, so that no later line pays for it; a flag that is
// no single known bit gets the verbose tag.
const QByteArray &utf8TagForFlag(std::uint64_t flag)
{
    static const QByteArray error = QVLogFormatter::tagForFlag(QVLogFlagError).toUtf8();
    static const QByteArray warning = QVLogFormatter::tagForFlag(QVLogFlagWarning).toUtf8();
    static const QByteArray info = QVLogFormatter::tagForFlag(QVLogFlagInfo).toUtf8();
    static const QByteArray debug = QVLogFormatter::tagForFlag(QVLogFlagDebug).toUtf8();
    static const QByteArray verbose = QVLogFormatter::tagForFlag(QVLogFlagVerbose).toUtf8();
    switch (flag) {
    case QVLogFlagError:
        return error;
    case QVLogFlagWarning:
        return warning;
    case QVLogFlagInfo:
        return info;
    case QVLogFlagDebug:
        return debug;
    default:
        return verbose;
    }
}

} // namespace

QVLogFormatter::QVLogFormatter(const QString &localeName)
    : localeName(localeName), time(QStringLiteral("MM-dd HH:mm:ss:SSS"), localeName)
{}

QString QVLogFormatter::tagForFlag(std::uint64_t flag)
{
    // The shorter names carry a blank at their end, so "[WARN] " takes seven characters as
    // "[ERROR]" does.
    switch (flag) {
    case QVLogFlagError:
        return QString::fromUtf16(u"\u274C [ERROR]");
    case QVLogFlagWarning:
        return QString::fromUtf16(u"\u26A0\uFE0F [WARN] ");
    case QVLogFlagInfo:
        return QString::fromUtf16(u"\u2705 [INFO] ");
    case QVLogFlagDebug:
        return QString::fromUtf16(u"\U0001F468\u200D\U0001F4BB [DEBUG]");
    default:
        return QString::fromUtf16(u"\U0001F300 [VBOSE]");
    }
}

QString QVLogFormatter::formatLine(std::uint64_t flag, std::chrono::system_clock::time_point when,
                                   const QString &message) const
{
    return tagForFlag(flag) + u' ' + time.format(when) + QStringLiteral(": ") + message;
}

void QVLogFormatter::format(const spdlog::details::log_msg &msg, spdlog::memory_buf_t &dest)
{
    const QByteArray &tag = utf8TagForFlag(QVLog::flagForLevel(msg.level));
    const auto ms =
        std::chrono::duration_cast<std::chrono::milliseconds>(msg.time.time_since_epoch()).count();
    // Lines of the same millisecond share one formatted time; -1 at the start makes the first line
    // fill the cache.
    if (ms != cachedMs) {
        cachedMs = ms;
        cachedTime = time.format(msg.time).toUtf8();
    }
    dest.append(tag.constData(), tag.constData() + tag.size());
    dest.push_back(' ');
    dest.append(cachedTime.constData(), cachedTime.constData() + cachedTime.size());
    dest.push_back(':');
    dest.push_back(' ');
    dest.append(msg.payload.begin(), msg.payload.end());
    dest.push_back('\n');
}

std::unique_ptr<spdlog::formatter> QVLogFormatter::clone() const
{
    // Built anew from the locale name because QVLogTime cannot be copied.
    return std::make_unique<QVLogFormatter>(localeName);
}
