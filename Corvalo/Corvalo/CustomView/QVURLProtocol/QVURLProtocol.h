// Answers the secure requests of HTML courseware from local files: shared fonts and common files from
// the application's resources, the package on show from the caches folder. Qt WebEngine keeps "https"
// to itself, so an interceptor on the profile redirects the requests that a local file answers to the
// custom scheme of QVURLScheme.h, whose handler reads the file. Every other request goes to the
// network untouched.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <optional>

class QWebEngineProfile;

class QVURLProtocol
{
public:
    QVURLProtocol() = delete;

    static inline const QByteArray kScheme = QByteArrayLiteral("qvcourseware");

    // What a decision reads; taken afresh for every request.
    struct Inputs
    {
        QStringList hosts;     // the courseware delivery hosts, compared exactly
        QString coursewareID;  // the package on show, or empty
        QString coursewareURL; // its start page, or empty
        QString cachesPath;    // where each package is unzipped under its id
        QString resourcesPath; // holds "Courseware/Font" and "Courseware/Common"
    };

    // Any thread. The local file that answers the https address, or none: the request goes to the
    // network. Every path stays under the folder it was joined to.
    static std::optional<QString> localPathForURL(const QUrl &url, const Inputs &inputs);

    // Main thread. The inputs of this process: the configured hosts, QVApp's courseware, its caches
    // folder and the resource folder.
    static Inputs currentInputs();

    // Main thread. Routes the profile's requests through the local answers; once per profile.
    static void install(QWebEngineProfile *profile);

    // The folder beside the program that holds "Courseware"; tests point it elsewhere.
    static QString resourcesPath();
    static void setResourcesPath(const QString &path);

    // The custom-scheme twin of an https address, and back.
    static QUrl localURL(const QUrl &url);
    static QUrl remoteURL(const QUrl &url);
};
