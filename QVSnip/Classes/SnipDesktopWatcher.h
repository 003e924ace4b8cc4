// Tells when the active workspace (virtual desktop) of the X server changes: the window manager
// then sets the root window's _NET_CURRENT_DESKTOP property.
#pragma once

#include <QAbstractNativeEventFilter>
#include <QObject>

#include <cstdint>

namespace QVSnip {

// Main thread.
class SnipDesktopWatcher : public QObject, public QAbstractNativeEventFilter
{
    Q_OBJECT

public:
    explicit SnipDesktopWatcher(QObject *parent = nullptr);
    ~SnipDesktopWatcher() override;

    bool nativeEventFilter(const QByteArray &eventType, void *message, qintptr *result) override;

signals:
    void activeDesktopChanged();

private:
    std::uint32_t m_root = 0;
    std::uint32_t m_currentDesktopAtom = 0;
};

} // namespace QVSnip
