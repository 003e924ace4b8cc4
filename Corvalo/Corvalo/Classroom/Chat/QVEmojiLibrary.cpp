/*
 * Hands out one running animation per emoji name, creating it at the first request and keeping it
 * in a hash for later callers. The library is the movies' parent, so callers must not delete them.
 */
#include "Corvalo/Classroom/Chat/QVEmojiLibrary.h"

#include "Corvalo/CustomView/Common/QVPictures.h"
#include "Corvalo/QVAppManager/QVApp/QVApp.h"

#include <QCoreApplication>
#include <QMovie>

using namespace Qt::StringLiterals;

QVEmojiLibrary &QVEmojiLibrary::shared()
{
    // Goes with the application object, before the GUI machinery does.
    static QPointer<QVEmojiLibrary> library;
    if (!library)
        library = new QVEmojiLibrary(qApp);
    return *library;
}

bool QVEmojiLibrary::isEmojiName(const QString &name)
{
    return QVApp::gifList().contains(name);
}

QMovie *QVEmojiLibrary::movie(const QString &name)
{
    if (!isEmojiName(name))
        return nullptr;
    if (QMovie *shared = m_movies.value(name))
        return shared;
    QMovie *movie = QVControl::movieNamed(u"emoji/"_s + name, this);
    // A failed load is not remembered, so the next request for the name tries again.
    if (!movie->isValid()) {
        delete movie;
        return nullptr;
    }
    movie->start();
    m_movies.insert(name, movie);
    return movie;
}
