/*
 * Builds the timetable's start address, decides whether a page belongs to the configured school
 * sites, turns a path sent by the page into a full address, and masks bridge messages for the log.
 * The functions keep no state of their own. What they need comes from their arguments, QVApp and
 * the configuration.
 */
#include "Corvalo/Login/QVTimetablePageRules.h"

#include "Corvalo/QVAppManager/QVApp/QVApp.h"
#include "Corvalo/QVAppManager/QVConfig/QVConfig.h"
#include "Corvalo/QVAppManager/QVNetwork/QVNetwork.h"
#include "Foundation/NSString/NSString+WJURLEncode.h"
#include "QVLog.h"
#include "QVLogMask.h"

using namespace Qt::StringLiterals;

namespace {

// The configuration's web sites whose pages carry the timetable.
const QStringList kSchoolSites{u"passportSite"_s, u"learningSite"_s, u"studySite"_s, u"teachingSite"_s};

// Gives a port to compare when an address names none, so that "host" and "host:443" are equal
// under https.
int defaultPort(const QString &scheme)
{
    return scheme == u"https"_s ? 443 : 80;
}

} // namespace

QString QVTimetableStartAddress(QVApp &app)
{
    if (!app.timetableURL().isEmpty())
        return app.timetableURL();
    const QString start = QVNetwork::getURLKey(u"ST_Start"_s).value_or(QString());
    const QString study = QVNetwork::getURLKey(u"ST_MID_JPN"_s).value_or(QString());
    // One arg() call fills all the places in a single pass. With chained calls, a "%3A" inside the
    // encoded study address would itself be read as place %3.
    return u"%1?qvSessionId=%2&redirect=%3&clientId=%4&onlyMainDomain=1"_s.arg(
        start, app.clientID(), WJ::wj_encode(study), app.clientID());
}

bool QVIsSchoolPage(const QUrl &page, const QString &environment)
{
    const QString scheme = page.scheme();
    if (!page.isValid() || (scheme != u"https"_s && scheme != u"http"_s) || page.host().isEmpty())
        return false;
    const auto config = QVConfig::current();
    const int port = page.port(defaultPort(scheme));
    for (const QString &site : kSchoolSites) {
        const QString value = config->host(environment, site);
        if (value.isEmpty())
            continue;
        // The configuration writes a site as "host" or "host:port".
        const QUrl configured(u"%1://%2"_s.arg(scheme, value));
        // Hosts must be equal, so a subdomain of a configured site does not match. An https page
        // without a port counts as 443 and fails against a site written "host:8443".
        if (configured.isValid() && configured.host() == page.host() &&
            configured.port(defaultPort(scheme)) == port)
            return true;
    }
    return false;
}

std::optional<QUrl> QVRecordedLessonURL(const QUrl &page, const QString &data)
{
    if (!data.startsWith(u'/') || data.startsWith(u"//"_s) || data.startsWith(u"/\\"_s) ||
        page.host().isEmpty())
        return std::nullopt;
    // The path runs to the first "?" or "#", the query from that "?" to the first "#".
    const qsizetype hash = data.indexOf(u'#');
    // With no "#", hash is -1 and left(-1) is the whole string. For "/a?b=1#c", hash is 6 and
    // question is 2, giving path "/a", query "b=1" (6 - 2 - 1 = 3 characters) and fragment "c". In
    // "/a#b?c" the "?" belongs to the fragment.
    const qsizetype question = data.left(hash).indexOf(u'?');
    const QString path = data.left(question >= 0 ? question : hash);
    QUrl url;
    url.setScheme(page.scheme());
    url.setHost(page.host());
    // port() is -1 when the page names no port, and setting -1 leaves the port out here as well.
    url.setPort(page.port());
    url.setPath(path, QUrl::DecodedMode);
    if (question >= 0)
        url.setQuery(data.mid(question + 1, hash < 0 ? -1 : hash - question - 1));
    if (hash >= 0)
        url.setFragment(data.mid(hash + 1));
    if (!url.isValid() || url.host() != page.host())
        return std::nullopt;
    return url;
}

QJsonObject QVTimetableLogFilter(const QJsonObject &message)
{
    QJsonObject masked = QVLog::maskSecrets(message);
    if (masked.value(u"handlerName"_s).toString() == u"iosCorvaloEnterClassRoom"_s) {
        QJsonObject data = masked.value(u"data"_s).toObject();
        // The payload is replaced only when present, so the log still shows a call that came
        // without one.
        if (data.contains(u"data"_s))
            data.insert(u"data"_s, QVLogMaskedValue());
        masked.insert(u"data"_s, data);
    }
    return masked;
}
