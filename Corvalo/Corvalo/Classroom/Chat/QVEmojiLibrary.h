// The 25 chat emoji: the animated GIFs named by QVApp's gifList in the pictures "emoji/<name>".
// Each plays in one QMovie made on first use and shared by every row and picker item that shows it,
// so a list of a thousand emoji decodes each animation once.
#pragma once

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>

#include <QMovie>

// Main thread.
class QVEmojiLibrary : public QObject
{
    Q_OBJECT

public:
    static QVEmojiLibrary &shared();

    // The running animation of a name of gifList; nullptr for any other name or a missing resource.
    QMovie *movie(const QString &name);
    static bool isEmojiName(const QString &name);

private:
    using QObject::QObject;
    QHash<QString, QPointer<QMovie>> m_movies;
};
