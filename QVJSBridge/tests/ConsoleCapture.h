// Collects what the bridge writes to the console while it is alive.
#pragma once

#include <QMessageLogContext>
#include <QStringList>

class ConsoleCapture
{
public:
    ConsoleCapture();
    ~ConsoleCapture();
    ConsoleCapture(const ConsoleCapture &) = delete;
    ConsoleCapture &operator=(const ConsoleCapture &) = delete;

    QStringList warnings() const;
    QStringList infos() const;
    /// Lines of either kind that contain the text.
    qsizetype count(const QString &text) const;
    void clear();

private:
    static void handler(QtMsgType type, const QMessageLogContext &context, const QString &message);
    QtMessageHandler m_previous;
};
