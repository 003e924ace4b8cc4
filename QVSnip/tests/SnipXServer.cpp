/*
 * Provides a display name by reading the "display" file in the folder the environment names, and
 * starts a server through the script in a temporary folder only when that gives nothing.
 */
#include "SnipXServer.h"

#include <QFile>
#include <QProcess>

namespace {
QString readDisplay(const QString &dir)
{
    QFile file(dir + QStringLiteral("/display"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromLatin1(file.readAll()).trimmed();
}

bool runScript(const QString &command, const QString &dir)
{
    return QProcess::execute(QStringLiteral(QVSNIP_XORG_SCRIPT), {command, dir}) == 0;
}
} // namespace

SnipXServer::SnipXServer()
{
    const QString fixtureDir = qEnvironmentVariable("QVSNIP_XORG_DIR");
    if (!fixtureDir.isEmpty())
        m_display = readDisplay(fixtureDir);
    if (!m_display.isEmpty())
        return;
    m_ownDir = std::make_unique<QTemporaryDir>();
    if (runScript(QStringLiteral("start"), m_ownDir->path()))
        m_display = readDisplay(m_ownDir->path());
}

SnipXServer::~SnipXServer()
{
    // The folder still exists here, since members are destroyed after this body; a fixture's
    // server is left running.
    if (m_ownDir)
        runScript(QStringLiteral("stop"), m_ownDir->path());
}
