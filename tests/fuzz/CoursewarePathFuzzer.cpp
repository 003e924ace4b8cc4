// The local-path mapping of courseware addresses: a page's request, the courseware id and the start
// page (both from the teacher's messages) decide which local file answers. The answer stays inside
// the folders the mapping joins to, whatever the text.
#include "FuzzSupport.h"

#include "Corvalo/CustomView/QVURLProtocol/QVURLProtocol.h"

#include <QFile>
#include <QFileInfo>

namespace {

QVURLProtocol::Inputs g_inputs;
QString g_root;

void writeFile(const QString &path)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        fuzz::fail("a fixture cannot be written");
    file.write("x");
}

bool isUnder(const QString &path, const QString &folder)
{
    return QDir::cleanPath(path).startsWith(QDir::cleanPath(folder) + u'/');
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    fuzz::startApplication(argc, argv);
    static QTemporaryDir root;
    g_root = root.path();
    g_inputs.hosts = {QStringLiteral("127.0.0.1"), QStringLiteral("localhost")};
    g_inputs.cachesPath = g_root + QStringLiteral("/caches");
    g_inputs.resourcesPath = g_root + QStringLiteral("/resources");
    // What a mapping may answer with, and what it never may: a file beside the package, one above
    // the caches, and a link out of the package.
    for (const char *file : {"/resources/Courseware/Font/a.TTF", "/resources/Courseware/Common/base.css",
                             "/caches/c1/web/index.html", "/caches/c1/web/js/app.js",
                             "/caches/c2/web/index.html", "/caches/secret.txt", "/secret.TTF"})
        writeFile(g_root + QString::fromLatin1(file));
    QFile::link(g_root + QStringLiteral("/caches/secret.txt"),
                g_root + QStringLiteral("/caches/c1/web/out.js"));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // Three lines: the courseware id, the start page, the address the page asks for.
    const QList<QByteArray> lines = fuzz::bytes(data, size).split('\n');
    if (lines.size() < 3)
        return 0;
    QVURLProtocol::Inputs inputs = g_inputs;
    inputs.coursewareID = QString::fromUtf8(lines[0]);
    inputs.coursewareURL = QString::fromUtf8(lines[1]);
    const QUrl url(QString::fromUtf8(lines.mid(2).join('\n')));
    const std::optional<QString> path = QVURLProtocol::localPathForURL(url, inputs);
    if (path) {
        const QString &id = inputs.coursewareID;
        const bool plainID = !id.isEmpty() && id != QStringLiteral(".") && id != QStringLiteral("..") &&
                             !id.contains(u'/') && !id.contains(u'\\');
        const QString package = inputs.cachesPath + u'/' + id;
        const bool inPackage = plainID && isUnder(*path, package + QStringLiteral("/web"));
        if (!isUnder(*path, inputs.resourcesPath + QStringLiteral("/Courseware")) && !inPackage)
            fuzz::fail("an answer from outside the courseware folders");
        if (!QFileInfo(*path).canonicalFilePath().startsWith(QFileInfo(g_root).canonicalFilePath() + u'/') ||
            QFileInfo(*path).canonicalFilePath().endsWith(QStringLiteral("secret.txt")))
            fuzz::fail("an answer through a link out of the package");
    }
    // The custom-scheme twin of an https address the page asks for (the only ones redirected) names
    // the same file. An explicit ":443" does not come back from the twin.
    const bool redirected =
        url.scheme().compare(QStringLiteral("https"), Qt::CaseInsensitive) == 0 && url.port() < 0;
    if (path && redirected &&
        QVURLProtocol::localPathForURL(QVURLProtocol::remoteURL(QVURLProtocol::localURL(url)), inputs) !=
            path)
        fuzz::fail("the local twin of an address answers differently");
    return 0;
}
