/*
 * Loads the JSON configuration, checks it and expands its address templates into lookup tables.
 * fromFile() parses and hands the root object to fromJson(), which fills a new object and lets it
 * out only if build() accepts it. Getters then read either the expanded tables or the kept root,
 * and the with...() methods work on a copy, so an instance in use is not altered. One process-wide
 * instance sits in a slot guarded by a mutex; current() fills it on first use and setCurrent()
 * swaps it.
 */
#include "QVConfig.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QMutex>
#include <QRegularExpression>

#include <cmath>

using namespace Qt::StringLiterals;

namespace {

// A function-local static is built on first call, and that is thread-safe, so current() works even
// during the start-up of other statics.
QMutex &currentMutex()
{
    static QMutex mutex;
    return mutex;
}

// Returns a reference to the shared slot itself, so callers hold currentMutex() for as long as
// they use it.
std::shared_ptr<const QVConfig> &currentSlot()
{
    static std::shared_ptr<const QVConfig> config;
    return config;
}

void setError(QString *error, const QString &text)
{
    if (error)
        *error = text;
}

// Fills every "{hostName}" of a template from hosts, else from fallback; none when a host is missing.
std::optional<QString> expand(const QString &pattern, const QJsonObject &hosts, const QJsonObject &fallback,
                              QString *missing)
{
    // Only letters, digits and underscores form a name; braces around anything else stay in the
    // text as they are.
    static const QRegularExpression placeholder(u"\\{([A-Za-z0-9_]+)\\}"_s);
    QString out;
    qsizetype last = 0;
    for (auto it = placeholder.globalMatch(pattern); it.hasNext();) {
        const auto match = it.next();
        const QString name = match.captured(1);
        // The fallback serves only names absent from hosts. A name that is present but empty or
        // not a string is not looked up again; it counts as missing.
        const QJsonValue host = hosts.contains(name) ? hosts.value(name) : fallback.value(name);
        if (!host.isString() || host.toString().isEmpty()) {
            *missing = name;
            return std::nullopt;
        }
        out += pattern.mid(last, match.capturedStart() - last) + host.toString();
        last = match.capturedEnd();
    }
    return out + pattern.mid(last);
}

} // namespace

// The lock is held during loading, so threads that arrive together wait for one load and share its
// result. The returned pointer keeps its configuration alive even if setCurrent() replaces it
// meanwhile.
std::shared_ptr<const QVConfig> QVConfig::current()
{
    QMutexLocker lock(&currentMutex());
    std::shared_ptr<const QVConfig> &slot = currentSlot();
    if (!slot) {
        QString error;
        auto loaded = fromFile(defaultPath(), &error);
        if (!loaded) {
            qCritical("QVConfig: %s", qUtf8Printable(error));
            // A failed load leaves an empty configuration in the slot: settings read as empty and
            // endpoint() finds nothing. It stays there, so the file is not tried again until
            // setCurrent(nullptr).
            loaded = QVConfig();
        }
        slot = std::make_shared<const QVConfig>(std::move(*loaded));
    }
    return slot;
}

void QVConfig::setCurrent(std::shared_ptr<const QVConfig> config)
{
    // Only the slot changes; code that already holds the former pointer goes on using the former
    // configuration.
    QMutexLocker lock(&currentMutex());
    currentSlot() = std::move(config);
}

QString QVConfig::defaultPath()
{
    // The path from the variable is taken without checking that it exists; a wrong one shows up as
    // a read error in fromFile(), not as a fall back to the other places.
    if (const QString path = qEnvironmentVariable("CORVALO_CONFIG"); !path.isEmpty())
        return path;
    // applicationDirPath() needs an application object, so this place is skipped when none has
    // been created.
    if (QCoreApplication::instance()) {
        const QString beside = QDir(QCoreApplication::applicationDirPath()).filePath(u"config/school.json"_s);
        if (QFileInfo::exists(beside))
            return beside;
    }
    return QStringLiteral(CORVALO_SOURCE_DIR "/config/school.json");
}

std::optional<QVConfig> QVConfig::fromFile(const QString &path, QString *error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        setError(error, u"cannot read the configuration %1"_s.arg(path));
        return std::nullopt;
    }
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll(), &parseError);
    // Broken JSON gives a null document, so this one check catches both syntax errors and a root
    // that is an array.
    if (!document.isObject()) {
        setError(error, u"the configuration %1 is no JSON object: %2"_s.arg(path, parseError.errorString()));
        return std::nullopt;
    }
    // The file's own folder becomes the base for relative paths inside it, independent of the
    // working directory.
    return fromJson(document.object(), QFileInfo(path).absolutePath(), error);
}

std::optional<QVConfig> QVConfig::fromJson(const QJsonObject &root, const QString &relativeTo, QString *error)
{
    QVConfig config;
    config.m_root = root;
    config.m_relativeTo = relativeTo;
    if (!config.build(error))
        return std::nullopt;
    return config;
}

// Derives both tables from m_root and stops at the first problem, naming it in error. The tables
// may be half filled by then, which is why fromJson() drops the object on false.
bool QVConfig::build(QString *error)
{
    const QJsonObject hosts = m_root.value(u"hosts"_s).toObject();
    const QJsonObject fixedHosts = m_root.value(u"fixedHosts"_s).toObject();
    const QJsonObject endpoints = m_root.value(u"endpoints"_s).toObject();
    const QJsonObject formalHosts = hosts.value(u"Formal"_s).toObject();
    for (const QString &required : {u"appKey"_s, u"appID"_s, u"bucket"_s}) {
        // toString() gives an empty string for a missing key and for a value of another type, so a
        // number here is refused too.
        if (m_root.value(required).toString().isEmpty()) {
            setError(error, u"the configuration has no \"%1\""_s.arg(required));
            return false;
        }
    }
    // The whiteboard login's password: six decimal digits, sent as a JSON number.
    const QJsonValue password = m_root.value(u"whiteboardPassword"_s);
    const double digits = password.toDouble(-1);
    // The value must be a whole number from 0 to 999999: 1357900 fails the upper bound, 1357.5
    // differs from its floor of 1357, and text fails isDouble() even if it is all digits.
    if (!password.isDouble() || digits < 0 || digits > 999999 || digits != std::floor(digits)) {
        setError(error, u"the configuration has no \"whiteboardPassword\" of six decimal digits"_s);
        return false;
    }
    QString missing;
    // In a copy made by withValue() the table still holds the addresses of the former root.
    m_table.clear();
    // The fixed key list drives the loop, so each key must have a template, while extra endpoints
    // in the file are ignored.
    for (const QString &key : endpointKeys()) {
        const QString pattern = endpoints.value(key).toString();
        if (pattern.isEmpty()) {
            setError(error, u"the configuration has no endpoint \"%1\""_s.arg(key));
            return false;
        }
        for (const QString &environment : environments()) {
            const auto address =
                expand(pattern, hosts.value(environment).toObject(), QJsonObject(), &missing);
            if (!address) {
                setError(error,
                         u"endpoint \"%1\" needs host \"%2\" in \"%3\""_s.arg(key, missing, environment));
                return false;
            }
            m_table[key].insert(environment, *address);
        }
    }
    m_fixed.clear();
    const QJsonObject fixed = m_root.value(u"fixedAddresses"_s).toObject();
    // Here the names come from the file itself, so none is required, and a lookup of an absent one
    // gives nothing.
    for (auto it = fixed.begin(); it != fixed.end(); ++it) {
        const auto address = expand(it.value().toString(), fixedHosts, formalHosts, &missing);
        if (!address) {
            setError(error, u"fixed address \"%1\" needs host \"%2\""_s.arg(it.key(), missing));
            return false;
        }
        m_fixed.insert(it.key(), *address);
    }
    return true;
}

// The order is part of the contract: the tests compare this list with their own table index by
// index.
const QStringList &QVConfig::endpointKeys()
{
    static const QStringList keys = {
        u"BaseURL"_s,
        u"LearningCenter"_s,
        u"ALi_OSS_Image_URL"_s,
        u"ALi_OSS_Image_URL_2"_s,
        u"IM"_s,
        u"PPT"_s,
        u"UserBehavior"_s,
        u"Update"_s,
        u"RefreshUserSession"_s,
        u"AccountLogin"_s,
        u"SmsLogin"_s,
        u"SendSmsVerifyCode"_s,
        u"SendVoiceVerifyCode"_s,
        u"RegistImgVerifyCode"_s,
        u"Logout"_s,
        u"ST_Start"_s,
        u"ST_MID_JPN"_s,
        u"TC_MID_JPN"_s,
        u"ST_MID_KOR"_s,
        u"ST_MID_DEU"_s,
        u"AuthKey"_s,
        u"MediaFileList"_s,
        u"MediaThumbList"_s,
        u"ReceivedFlowerCount"_s,
        u"SaveCpuUsageRecord"_s,
        u"SaveDelayRecord"_s,
    };
    return keys;
}

const QStringList &QVConfig::environments()
{
    static const QStringList names = {u"Formal"_s, u"Test"_s};
    return names;
}

std::optional<QString> QVConfig::endpoint(const QString &key, const QString &environment) const
{
    const auto entry = m_table.constFind(key);
    if (entry == m_table.cend())
        return std::nullopt;
    const auto address = entry->constFind(environment);
    if (address == entry->cend())
        return std::nullopt;
    return *address;
}

std::optional<QString> QVConfig::fixedAddress(const QString &name) const
{
    const auto address = m_fixed.constFind(name);
    if (address == m_fixed.cend())
        return std::nullopt;
    return *address;
}

QString QVConfig::host(const QString &environment, const QString &name) const
{
    // A missing level turns into an empty object, so an unknown environment or name ends as an
    // empty string.
    return m_root.value(u"hosts"_s).toObject().value(environment).toObject().value(name).toString();
}

QStringList QVConfig::hostNames(const QString &environment) const
{
    return m_root.value(u"hosts"_s).toObject().value(environment).toObject().keys();
}

QStringList QVConfig::fixedHostNames() const
{
    return m_root.value(u"fixedHosts"_s).toObject().keys();
}

QVConfig QVConfig::withHost(const QString &environment, const QString &name, const QString &value) const
{
    // value().toObject() gives a separate object, so the change has to be inserted back at each
    // level: host into environment, environment into hosts, hosts into the root.
    QJsonObject hosts = m_root.value(u"hosts"_s).toObject();
    QJsonObject environmentHosts = hosts.value(environment).toObject();
    environmentHosts.insert(name, value);
    hosts.insert(environment, environmentHosts);
    return withValue(u"hosts"_s, hosts);
}

QVConfig QVConfig::withFixedHost(const QString &name, const QString &value) const
{
    QJsonObject hosts = m_root.value(u"fixedHosts"_s).toObject();
    hosts.insert(name, value);
    return withValue(u"fixedHosts"_s, hosts);
}

QVConfig QVConfig::withValue(const QString &key, const QJsonValue &value) const
{
    QVConfig copy = *this;
    copy.m_root.insert(key, value);
    copy.build(nullptr);
    return copy;
}

QString QVConfig::appKey() const
{
    return m_root.value(u"appKey"_s).toString();
}

QString QVConfig::appID() const
{
    return m_root.value(u"appID"_s).toString();
}

QString QVConfig::bucket() const
{
    return m_root.value(u"bucket"_s).toString();
}

int QVConfig::whiteboardPassword() const
{
    // build() admits only whole numbers up to 999999, so the conversion loses nothing. The empty
    // configuration that current() falls back to gives 0.
    return m_root.value(u"whiteboardPassword"_s).toInt();
}

QString QVConfig::thumbSignPrefix() const
{
    return m_root.value(u"thumbSignPrefix"_s).toString();
}

QString QVConfig::testCAPath() const
{
    const QString path = m_root.value(u"testCAPath"_s).toString();
    // An empty path is returned as it is; joined to the folder it would name the folder itself.
    // "testca/ca.pem" read from /opt/a/school.json becomes /opt/a/testca/ca.pem.
    if (path.isEmpty() || QFileInfo(path).isAbsolute())
        return path;
    return QDir(m_relativeTo).filePath(path);
}

QVConfig::LiveRecording QVConfig::liveRecording() const
{
    const QJsonObject live = m_root.value(u"liveRecording"_s).toObject();
    return LiveRecording{live.value(u"accessKeyId"_s).toString(), live.value(u"accessKeySecret"_s).toString(),
                         live.value(u"transcodeGroupId"_s).toString(),
                         live.value(u"domainName"_s).toString()};
}
