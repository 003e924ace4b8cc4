// The record of every call a kit stand-in received, in order, for tests.
#pragma once

#include <mutex>
#include <QStringList>

namespace LocalMedia {

class KitJournal
{
public:
    // Any thread.
    void record(const QString &call);
    QStringList entries() const;
    // Entries that start with the given call name, e.g. "setMicVolume(".
    QStringList entriesStartingWith(const QString &prefix) const;
    void clear();

private:
    mutable std::mutex m_mutex;
    QStringList m_entries;
};

// Formats a call as "name(a, b, c)".
QString call(const QString &name, const QStringList &arguments = {});
QString flag(bool value);

} // namespace LocalMedia
