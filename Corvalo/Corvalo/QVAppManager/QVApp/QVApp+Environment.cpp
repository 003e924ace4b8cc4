/*
 * Chooses between the "Formal" and "Test" server names. server() reads the environment file and
 * decrypts it twice, first with a key that ps() mixes from a configured base and the hardware
 * UUID, then with a second configured key. A sandboxed run, an unreadable file or a failed pass
 * leaves "Formal". The answer is worked out once per object, so later changes to the file go
 * unseen.
 */
#include "Corvalo/QVAppManager/QVApp/QVApp.h"

#include "Foundation/NSString/NSString+WJCommon.h"
#include "Foundation/NSString/NSString+WJEncrypt.h"

#include "Corvalo/QVAppManager/QVConfig/QVConfig.h"

#include <QFile>
#include <QJsonObject>

using namespace Qt::StringLiterals;

namespace {

QString readEnvironmentFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll());
}

} // namespace

bool QVApp::isSandboxedAPP()
{
    // A Flatpak sets the caches folder to ~/.var/app/<id>/cache.
    return cachesPath().contains(u"/.var/app/"_s + appBundleID() + u"/cache"_s);
}

QString QVApp::ps(const QString &base)
{
    const QString uuid = deviceInfo().value(u"Hardware UUID"_s);
    const QStringList groups = uuid.isEmpty() ? QStringList() : uuid.split(u'-');
    QString key = base;

    // Adds up the last two digits from 1 to 9, scanning from the end: a UUID ending in "7F2" gives
    // 2 + 7 = 9.
    qsizetype offset = 0;
    int budget = 2;
    for (qsizetype i = uuid.size() - 1; i >= 0 && budget > 0; --i) {
        const QChar c = uuid.at(i);
        if (c < u'1' || c > u'9')
            continue;
        offset += c.digitValue();
        --budget;
        if (offset >= base.size() - 1) {
            offset = base.size() / 2;
            break;
        }
    }
    // Each group goes in at its own length plus the offset, capped at the key's end. With offset 9
    // and a 16-character base, an 8-character group is appended, as 17 exceeds 16, and a
    // 4-character group after it goes in at 13.
    for (const QString &group : groups)
        key.insert(std::min(group.size() + offset, key.size()), group);
    return key;
}

QString QVApp::server()
{
    std::call_once(m_serverOnce, [this] {
        m_server = u"Formal"_s;
        if (isSandboxedAPP())
            return;
        const QString text = readEnvironmentFile(m_setup.environmentFile);
        if (WJ::wj_isEmpty(text))
            return;
        const QJsonObject keys = QVConfig::current()->value(u"environmentKeys"_s).toObject();
        const QString first =
            WJ::wj_decryptedWithAESUsingKey(text, ps(keys.value(u"firstPassBase"_s).toString()))
                .value_or(QString());
        if (WJ::wj_isEmpty(first))
            return;
        const QString plain =
            WJ::wj_decryptedWithAESUsingKey(first.mid(4), keys.value(u"secondPass"_s).toString())
                .value_or(QString());
        if (!WJ::wj_isEmpty(plain) && plain.contains(u"Test"_s))
            m_server = u"Test"_s;
    });
    return m_server;
}
