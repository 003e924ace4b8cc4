// A QVApp of its own per test: temporary caches, Movies and settings, and a machine fixture.
#pragma once

#include "Corvalo/QVAppManager/QVApp/QVApp.h"
#include "Platform/MachineProfile/MachineProfile.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QTemporaryDir>

#include <gtest/gtest.h>

class QVAppTest : public ::testing::Test
{
protected:
    QVAppTest()
    {
        QDir(machineRoot()).mkpath(QStringLiteral("etc"));
        QDir(machineRoot()).mkpath(QStringLiteral("proc"));
    }

    QString machineRoot() const { return m_dir.filePath(QStringLiteral("machine")); }

    void writeMachineFile(const QString &path, const QByteArray &content)
    {
        QFile file(QDir(machineRoot()).filePath(path));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(content);
    }

    QVApp &app()
    {
        if (!m_app) {
            QVApp::Setup setup;
            setup.cachesRoot = m_dir.filePath(QStringLiteral("Caches"));
            setup.moviesRoot = m_dir.filePath(QStringLiteral("Movies"));
            setup.settingsFile = m_dir.filePath(QStringLiteral("defaults.ini"));
            setup.machine = std::make_shared<MachineProfile>(machineRoot());
            m_app = std::make_unique<QVApp>(setup);
        }
        return *m_app;
    }

    // A fresh QVApp over the same folders and settings, as in the next run of the client.
    void restart() { m_app.reset(); }

    static QVMember member(const char *json)
    {
        return QVChannelUserModel::fromJson(QJsonDocument::fromJson(json).object());
    }

    QTemporaryDir m_dir;
    std::unique_ptr<QVApp> m_app;
};
