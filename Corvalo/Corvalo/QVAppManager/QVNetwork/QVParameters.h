// The parameters of one service request: names with texts or integers, in the order they were set.
#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <QVariant>
#include <QVariantMap>

#include <optional>

class QVParameters
{
public:
    // Any thread; one object is used by one thread at a time.
    // A null text is a missing value: it leaves the name out. An empty text is kept and sent.
    void set(const QString &name, const QString &value);
    void set(const QString &name, qint64 value);
    void remove(const QString &name);

    bool contains(const QString &name) const;
    // The value as it travels: the text, or the integer's decimal text.
    std::optional<QString> text(const QString &name) const;
    QList<QPair<QString, QVariant>> entries() const { return m_entries; }
    bool isEmpty() const { return m_entries.isEmpty(); }

    // application/x-www-form-urlencoded: names and values escaped but for letters, digits and "-._~",
    // so that "+", "=", "&" and "/" in Base64 values arrive as they were.
    QByteArray formEncoded() const;
    // For log lines; pass it through QVLog::maskSecrets.
    QVariantMap toVariantMap() const;

private:
    void put(const QString &name, const QVariant &value);

    QList<QPair<QString, QVariant>> m_entries;
};
