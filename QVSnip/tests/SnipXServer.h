// The two-screen X server of the capture tests: the one the CTest fixture started (its folder in
// QVSNIP_XORG_DIR), else one of this process's own, stopped when this object goes.
#pragma once

#include <QString>
#include <QTemporaryDir>

#include <memory>

class SnipXServer
{
public:
    SnipXServer();
    ~SnipXServer();
    SnipXServer(const SnipXServer &) = delete;
    SnipXServer &operator=(const SnipXServer &) = delete;

    // ":N", or empty when no server could be had.
    QString display() const { return m_display; }

private:
    QString m_display;
    std::unique_ptr<QTemporaryDir> m_ownDir;
};
