/*
 * Answers https requests of web pages from local files where a matching one exists. The
 * interceptor asks localPathForURL() and redirects a match to the custom scheme with localURL();
 * the scheme handler restores the address with remoteURL(), looks the file up again and replies
 * with its contents. Both take the present courseware and folders from currentInputs(). A request
 * without a match is not redirected.
 */
#include "Corvalo/CustomView/QVURLProtocol/QVURLProtocol.h"

#include "Corvalo/QVAppManager/QVApp/QVApp.h"
#include "Corvalo/QVAppManager/QVConfig/QVConfig.h"
#include "QVLog.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QMimeDatabase>
#include <QMutex>
#include <QPointer>
#include <QWebEngineProfile>
#include <QWebEngineUrlRequestInfo>
#include <QWebEngineUrlRequestInterceptor>
#include <QWebEngineUrlRequestJob>
#include <QWebEngineUrlSchemeHandler>

using namespace Qt::StringLiterals;

namespace {

// Held for each access to the path below, so that a reader never meets a string that is being
// replaced.
QMutex g_resourcesMutex;
QString g_resourcesPath;

QString extensionOf(const QString &path)
{
    // The name is cut out first so that a dot in a folder, as in a.b/c, does not count. Case is
    // kept, so ttf and TTF differ.
    const QString name = path.mid(path.lastIndexOf(u'/') + 1);
    const qsizetype dot = name.lastIndexOf(u'.');
    return dot < 0 ? QString() : name.mid(dot + 1);
}

QString lastComponent(const QString &path)
{
    QString trimmed = path;
    // /x/a.TTF/ gives a.TTF; a path of slashes alone gives an empty text, which fileUnder()
    // refuses.
    while (trimmed.endsWith(u'/'))
        trimmed.chop(1);
    return trimmed.mid(trimmed.lastIndexOf(u'/') + 1);
}

// root joined with the relative path, or none when the result would leave root (through "..", or a
// symbolic link that points elsewhere) or names no regular file.
std::optional<QString> fileUnder(const QString &root, const QString &relative)
{
    // A backslash is a separator on Windows and a null character ends a name in system calls, so
    // either could make the opened file differ from the checked path.
    if (root.isEmpty() || relative.isEmpty() || relative.contains(QChar(0)) || relative.contains(u'\\'))
        return std::nullopt;
    const QString cleanRoot = QDir::cleanPath(root);
    // With root /r, the relative path ../x becomes /x and fails the prefix test. The slash at the
    // end of the prefix keeps /r2/x from counting as inside /r.
    const QString joined = QDir::cleanPath(cleanRoot + u'/' + relative);
    if (!joined.startsWith(cleanRoot + u'/'))
        return std::nullopt;
    const QFileInfo info(joined);
    if (!info.isFile())
        return std::nullopt;
    // The root is resolved as well, since it may itself lie behind a link and the two paths would
    // then not compare.
    const QString canonicalRoot = QFileInfo(cleanRoot).canonicalFilePath();
    if (canonicalRoot.isEmpty() || !info.canonicalFilePath().startsWith(canonicalRoot + u'/'))
        return std::nullopt;
    return joined;
}

// Redirects the requests that a local file answers to the custom scheme. Qt calls it on the main
// thread.
class CoursewareInterceptor : public QWebEngineUrlRequestInterceptor
{
public:
    using QWebEngineUrlRequestInterceptor::QWebEngineUrlRequestInterceptor;

    void interceptRequest(QWebEngineUrlRequestInfo &info) override
    {
        const QUrl url = info.requestUrl();
        // Plain http is passed over, although localPathForURL() accepts it, because remoteURL()
        // can only restore https.
        if (url.scheme().compare(u"https"_s, Qt::CaseInsensitive) != 0)
            return;
        if (QVURLProtocol::localPathForURL(url, QVURLProtocol::currentInputs()))
            info.redirect(QVURLProtocol::localURL(url));
    }
};

// Answers the custom scheme from the file that the original address names. The decision is taken
// again, so a switch of courseware between the redirect and the answer cannot open another file.
class CoursewareSchemeHandler : public QWebEngineUrlSchemeHandler
{
public:
    using QWebEngineUrlSchemeHandler::QWebEngineUrlSchemeHandler;

    void requestStarted(QWebEngineUrlRequestJob *job) override
    {
        const QUrl remote = QVURLProtocol::remoteURL(job->requestUrl());
        const std::optional<QString> path =
            QVURLProtocol::localPathForURL(remote, QVURLProtocol::currentInputs());
        if (!path) {
            job->fail(QWebEngineUrlRequestJob::UrlNotFound);
            return;
        }
        // The reply is read after this method returns, so the file belongs to the job and lives as
        // long as it does.
        auto *file = new QFile(*path, job);
        if (!file->open(QIODevice::ReadOnly)) {
            QVLogWarn("本地课件资源无法读取：{}", *path);
            job->fail(QWebEngineUrlRequestJob::RequestFailed);
            return;
        }
        // Module scripts are refused without a script type.
        const QByteArray mime =
            QMimeDatabase().mimeTypeForFile(*path, QMimeDatabase::MatchExtension).name().toUtf8();
        QVLogVerbose("本地课件资源：{} -> {}", remote, *path);
        job->reply(mime, file);
    }
};

} // namespace

std::optional<QString> QVURLProtocol::localPathForURL(const QUrl &url, const Inputs &inputs)
{
    // QUrl gives the host in lower case, so the listed hosts match only in lower case. An empty
    // list matches no address that has a host.
    if (!inputs.hosts.contains(url.host()))
        return std::nullopt;
    const QString a = url.toString(QUrl::FullyEncoded);
    if (a.isEmpty() || !(a.startsWith(u"http://"_s) || a.startsWith(u"https://"_s)))
        return std::nullopt;
    // The empty test comes first because every text contains the empty one, which would turn all
    // addresses away.
    if (!inputs.coursewareURL.isEmpty() && a.contains(inputs.coursewareURL))
        return std::nullopt;

    // The address without query and fragment, decoded: the parts name files.
    const QString address = url.toString(QUrl::RemovePath | QUrl::RemoveQuery | QUrl::RemoveFragment) +
                            url.path(QUrl::FullyDecoded);
    const QString &id = inputs.coursewareID;
    // Splitting at an empty id would cut between characters, so the address then stays whole. Two
    // parts mean that the id occurs exactly once.
    const QStringList parts = id.isEmpty() ? QStringList{address} : address.split(id);
    const QString fontFolder = inputs.resourcesPath + u"/Courseware/Font"_s;
    if (parts.size() == 2) {
        const QString &tail = parts[1];
        // Fonts are tested before the folders: with id 42, /42/web/f/A.TTF is looked up as A.TTF
        // in the font folder, not in the caches.
        if (extensionOf(tail) == u"TTF"_s)
            return fileUnder(fontFolder, lastComponent(tail));
        if (tail.startsWith(u"/Common/"_s))
            return fileUnder(inputs.resourcesPath + u"/Courseware"_s, tail.mid(1));
        if (tail.startsWith(u"/web/"_s)) {
            // The id names one folder of the caches, nothing more.
            if (id.contains(u'/') || id.contains(u'\\') || id == u"."_s || id == u".."_s)
                return std::nullopt;
            // /42/web/a.js names 42/web/a.js under the caches folder.
            return fileUnder(inputs.cachesPath + u'/' + id, tail.mid(1));
        }
        return std::nullopt;
    }
    // Reached when the id is empty, absent or repeated; only fonts are answered then.
    if (extensionOf(address) == u"TTF"_s)
        return fileUnder(fontFolder, lastComponent(parts.last()));
    return std::nullopt;
}

QVURLProtocol::Inputs QVURLProtocol::currentInputs()
{
    Inputs inputs;
    for (const QJsonValue &host : QVConfig::current()->value(u"coursewareHosts"_s).toArray())
        inputs.hosts.append(host.toString());
    QVApp &app = QVApp::sharedApp();
    inputs.coursewareID = app.coursewareID();
    inputs.coursewareURL = app.coursewareURL();
    inputs.cachesPath = app.cachesPath();
    inputs.resourcesPath = resourcesPath();
    return inputs;
}

void QVURLProtocol::install(QWebEngineProfile *profile)
{
    // A handler already in place marks the profile as done, so a repeated call changes nothing. Qt
    // does not take ownership of either object, so the profile is made their parent.
    if (!profile || profile->urlSchemeHandler(kScheme))
        return;
    profile->installUrlSchemeHandler(kScheme, new CoursewareSchemeHandler(profile));
    profile->setUrlRequestInterceptor(new CoursewareInterceptor(profile));
}

QString QVURLProtocol::resourcesPath()
{
    QMutexLocker lock(&g_resourcesMutex);
    // An empty path stands for the default beside the program, so setting an empty one returns to
    // it.
    if (g_resourcesPath.isEmpty())
        return QDir(QCoreApplication::applicationDirPath()).filePath(u"Resources"_s);
    return g_resourcesPath;
}

void QVURLProtocol::setResourcesPath(const QString &path)
{
    QMutexLocker lock(&g_resourcesMutex);
    g_resourcesPath = path;
}

QUrl QVURLProtocol::localURL(const QUrl &url)
{
    QUrl local = url;
    local.setScheme(QString::fromLatin1(kScheme));
    if (local.port() < 0)
        local.setPort(443);
    return local;
}

QUrl QVURLProtocol::remoteURL(const QUrl &url)
{
    QUrl remote = url;
    remote.setScheme(u"https"_s);
    // Undoes the port that localURL() added, so that the second lookup sees the address in its
    // usual form. A 443 written in the original address is dropped too.
    if (remote.port() == 443)
        remote.setPort(-1);
    return remote;
}
