// The uploads of the user's own chat pictures, one per storage key, kept apart from the rows so
// that a row scrolled away and drawn again neither restarts nor loses its upload. When a picture is
// stored, its key goes out as the image message; the server's echo then replaces the local row.
#pragma once

#include <QHash>
#include <QObject>
#include <QString>

class QVChatServices;
class QVImageLoader;

// Main thread.
class QVChatUploads : public QObject
{
    Q_OBJECT

public:
    enum class State { None, Uploading, Sent, Failed };

    QVChatUploads(QVChatServices &services, QVImageLoader &loader, QObject *parent = nullptr);

    // Starts the upload of the picture cached under the address, unless one for this key has
    // already started (the row may be drawn many times while it runs). An empty or undecodable
    // cached picture fails at once with a log line.
    void ensureStarted(const QString &key, const QString &address);

    State state(const QString &key) const;
    // The fraction sent, 0.05 at the start.
    double progress(const QString &key) const;

signals:
    void changed(const QString &key);

private:
    struct Upload
    {
        State state = State::None;
        double progress = 0;
    };
    void begin(const QString &key, const QByteArray &data);
    void finish(const QString &key, State state);

    QVChatServices &m_services;
    QVImageLoader &m_loader;
    QHash<QString, Upload> m_uploads;
};
