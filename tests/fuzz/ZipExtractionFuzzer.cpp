// Courseware package extraction: any bytes as a downloaded archive. Nothing may land outside the
// package's folder, and no more than the configured total is written.
#include "FuzzSupport.h"

#include "Corvalo/CustomView/QVZipArchive/QVZipArchive.h"
#include "Corvalo/QVAppManager/QVConfig/QVConfig.h"

#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

namespace {

constexpr qint64 kLimit = 4 << 20;
QString g_root;

// Every file under root, links included, with their sizes summed.
QStringList filesUnder(const QString &root, qint64 *bytes)
{
    QStringList files;
    QDirIterator it(root, QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo info(it.next());
        if (info.isFile() && !info.isSymLink())
            *bytes += info.size();
        files << info.filePath();
    }
    return files;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    fuzz::startApplication(argc, argv);
    // A small total keeps each run fast; memory-backed files where the machine has them.
    QVConfig::setCurrent(std::make_shared<const QVConfig>(
        QVConfig::current()->withValue(QStringLiteral("coursewareUnpackLimit"), double(kLimit))));
    static QTemporaryDir root(QFileInfo::exists(QStringLiteral("/dev/shm"))
                                  ? QStringLiteral("/dev/shm/corvalo-fuzz-zip-XXXXXX")
                                  : QDir::tempPath() + QStringLiteral("/corvalo-fuzz-zip-XXXXXX"));
    g_root = root.path();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString archive = g_root + QStringLiteral("/pack.zip");
    const QString folder = g_root + QStringLiteral("/caches/c1");
    {
        QFile file(archive);
        if (!file.open(QIODevice::WriteOnly))
            fuzz::fail("the archive cannot be written");
        file.write(reinterpret_cast<const char *>(data), qint64(size));
    }
    const QVZipArchive::Result result = QVZipArchive::unzipWithPath(archive, folder);
    qint64 bytes = 0;
    for (const QString &path : filesUnder(g_root, &bytes)) {
        if (!path.startsWith(folder + u'/') && path != folder && path != QFileInfo(folder).path())
            fuzz::fail("an entry landed outside the package's folder");
    }
    if (bytes > kLimit)
        fuzz::fail("more written than the configured total");
    if (!result.ok && QFileInfo::exists(folder))
        fuzz::fail("a refused package left its folder");
    QDir(g_root + QStringLiteral("/caches")).removeRecursively();
    QFile::remove(archive);
    return 0;
}
