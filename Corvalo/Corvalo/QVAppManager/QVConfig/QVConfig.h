// The client's configuration: hosts, ports, the endpoint table and the fixed settings, read from one
// JSON file (config/school.json in the repository). A config object never changes once made.
#pragma once

#include <QHash>
#include <QJsonObject>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

class QVConfig
{
public:
    // The cloud account of the live-recording request; every field is empty unless configured.
    struct LiveRecording
    {
        QString accessKeyId;
        QString accessKeySecret;
        QString transcodeGroupId;
        QString domainName;
    };

    // Any thread.
    // The configuration in force: loaded from defaultPath() on first use, or the one set last.
    static std::shared_ptr<const QVConfig> current();
    // Tests: replaces the configuration in force (nullptr loads defaultPath() again on next use).
    static void setCurrent(std::shared_ptr<const QVConfig> config);
    // $CORVALO_CONFIG, else config/school.json beside the program, else the source tree's.
    static QString defaultPath();

    static std::optional<QVConfig> fromFile(const QString &path, QString *error = nullptr);
    // relativeTo: the folder against which relative paths in the file resolve.
    static std::optional<QVConfig> fromJson(const QJsonObject &root, const QString &relativeTo,
                                            QString *error = nullptr);

    // The 26 endpoint keys in table order.
    static const QStringList &endpointKeys();
    static const QStringList &environments(); // "Formal", "Test"

    // Any thread; const.
    // The address of key in environment, or none when either is unknown.
    std::optional<QString> endpoint(const QString &key, const QString &environment) const;
    // An address outside the table: "uploadToken", "publicAddress", "liveRecording", "forgottenPassword",
    // "downloadPage", "questionnaire", "fileSite", "storageUpload". Its hosts come from "fixedHosts",
    // else from the "Formal" environment's.
    std::optional<QString> fixedAddress(const QString &name) const;

    QString host(const QString &environment, const QString &name) const;
    QStringList hostNames(const QString &environment) const;
    QStringList fixedHostNames() const;
    // A copy with one host changed ("127.0.0.5:4431"); the tables are rebuilt.
    QVConfig withHost(const QString &environment, const QString &name, const QString &value) const;
    QVConfig withFixedHost(const QString &name, const QString &value) const;
    // A copy with a top-level key set.
    QVConfig withValue(const QString &key, const QJsonValue &value) const;

    QString appKey() const;
    QString appID() const;
    QString bucket() const;
    // Always present: a configuration without it is refused.
    int whiteboardPassword() const;
    QString thumbSignPrefix() const;
    // Test-only: a CA certificate that TLS connections trust besides the system's; empty in production.
    QString testCAPath() const;
    LiveRecording liveRecording() const;

    // Keys that other parts of the client keep in the same file.
    QJsonValue value(const QString &key) const { return m_root.value(key); }
    QString relativeTo() const { return m_relativeTo; }

private:
    QVConfig() = default;
    bool build(QString *error);

    QJsonObject m_root;
    QString m_relativeTo;
    QHash<QString, QHash<QString, QString>> m_table; // key -> environment -> address
    QHash<QString, QString> m_fixed;
};
