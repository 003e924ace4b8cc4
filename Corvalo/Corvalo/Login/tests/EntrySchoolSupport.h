// The login and update windows against a stand-in school of their own: the real requests, a window
// factory that makes the real windows, and update services that record the quit instead of quitting.
#pragma once

#include "LoginTestSupport.h"
#include "SchoolFixture.h"

#include "Corvalo/Update/QVDiskImageMounter.h"
#include "Corvalo/Update/QVUpdateServices.h"
#include "Corvalo/Update/QVUpdateViewController.h"
#include "SchoolUpdateImage.h"

#include <QProcess>

// The production download and mount; the quit and the next login window are recorded.
class RecordingUpdateServices : public QVUpdateServices
{
public:
    // Keeps references to the app and the mounter, so a test that replaces either must build these
    // services again. A bus passed in goes to the real services, and showFolder() then reaches the
    // file manager on that bus.
    RecordingUpdateServices(QVApp &app, QVDiskImageMounter &mounter,
                            std::optional<QDBusConnection> fileManagerBus = std::nullopt)
        : m_app(app), m_real(app, mounter, std::move(fileManagerBus))
    {}
    void download(const QString &url, QVProgressBlock progress, std::function<void(const QString &)> success,
                  QVOptionalFailureBlock failure) override
    {
        m_real.download(url, std::move(progress), std::move(success), std::move(failure));
    }
    void mount(const QString &image,
               std::function<void(const std::optional<QString> &, const QString &)> done) override
    {
        // The mount point is recorded before done runs, so TearDown() can unmount it even if the
        // test stops early. A failed mount brings no point and leaves mountPoints empty.
        m_real.mount(image, [this, done](const std::optional<QString> &point, const QString &error) {
            if (point)
                mountPoints.push_back(*point);
            done(point, error);
        });
    }
    void showFolder(const QString &folder) override { m_real.showFolder(folder); }
    void openURL(const QUrl &url) override { opened.push_back(url); }
    void showLoginWindow() override
    {
        // Goes through the app, so the window factory makes this window too and counts it as asked
        // for. A null window is skipped.
        if (QWidget *login = m_app.loginWC())
            login->show();
    }
    // Only the reason is kept, so the test process lives on and can check when the quit came.
    void terminate(qint64 reason) override { terminations.push_back(reason); }

    std::vector<QString> mountPoints;
    std::vector<QUrl> opened;
    std::vector<qint64> terminations;

private:
    QVApp &m_app;
    QVAppUpdateServices m_real;
};

// The app asks m_factory for a window by name, and the makers set here build the real login and
// update windows. Tests then reach those windows through made() and read the outcome from the
// school's requests and the recorded services.
class EntrySchoolTest : public SchoolTest
{
protected:
    void SetUp() override
    {
        SchoolTest::SetUp();
        // A fatal failure in the base SetUp() returns only from that function, so it has to be
        // checked before m_app and m_dir are used.
        if (HasFatalFailure())
            return;
        m_runtime = m_dir.filePath(QStringLiteral("run"));
        QDir().mkpath(m_runtime);
        m_mounter = std::make_unique<QVDiskImageMounter>(QVDiskImageMounter::Tool::fromConfig(), m_runtime);
        m_updateServices = std::make_unique<RecordingUpdateServices>(*m_app, *m_mounter);
        m_factory.makers[QStringLiteral("Login")] = [this] {
            return QVLoginViewController::instantiateInitialController(loginServices());
        };
        // The services are looked up when the window is made, so a test can swap m_updateServices
        // as long as it does so before the update window opens.
        m_factory.makers[QStringLiteral("Update")] = [this] {
            return new QVUpdateViewController(*m_app, *m_updateServices);
        };
        m_factory.makers[QStringLiteral("Timetable")] = [] { return new QWidget; };
        m_app->setWindowFactory(&m_factory);
    }

    void TearDown() override
    {
        // The images are unmounted before the base class tears down the directory they are mounted
        // in. The empty list covers a SetUp() that stopped before the services existed.
        for (const QString &point : m_updateServices ? m_updateServices->mountPoints : std::vector<QString>{})
            QProcess::execute(QStringLiteral("fusermount3"), {QStringLiteral("-u"), point});
        // Windows that are already gone have become null here, and deleting null does nothing.
        for (const QPointer<QWidget> &window : m_factory.windows)
            delete window.data();
        if (m_app)
            m_app->setWindowFactory(nullptr);
        SchoolTest::TearDown();
    }

    // Virtual, so a derived fixture can give its login windows another store.
    virtual QVPasswordStore &keychain() { return m_keychain; }

    QVLoginViewController::Services loginServices()
    {
        // Entering a classroom only raises m_classroomEntries, and a URL to open is dropped.
        return {*m_app,
                m_requests,
                keychain(),
                m_factory,
                [this] { ++m_classroomEntries; },
                [](const QUrl &) {},
                std::chrono::milliseconds(1000)};
    }

    // The program's first window: made by the factory, as main() does.
    QVLoginViewController *openFirstLoginWindow()
    {
        QWidget *window = m_app->loginWC();
        if (!window)
            return nullptr;
        window->show();
        QApplication::setActiveWindow(window);
        return login(window);
    }

    static QVLoginViewController *login(QWidget *window)
    {
        // The controller sits inside a QVWindow frame. A null window, or one without a login
        // controller, gives null.
        auto *frame = qobject_cast<QVWindow *>(window);
        return frame ? qobject_cast<QVLoginViewController *>(frame->contentController()) : nullptr;
    }

    // The live windows the factory made of a storyboard, oldest first.
    template<class T> std::vector<T *> made() const
    {
        // A window counts if it is a T itself or a frame whose content is a T. Hidden windows
        // still count and deleted ones drop out, so made<QWidget>() gives all the live windows.
        std::vector<T *> windows;
        for (const QPointer<QWidget> &window : m_factory.windows) {
            if (auto *found = qobject_cast<T *>(window.data()))
                windows.push_back(found);
            else if (auto *frame = qobject_cast<QVWindow *>(window.data());
                     frame && qobject_cast<T *>(frame->contentController()))
                windows.push_back(qobject_cast<T *>(frame->contentController()));
        }
        return windows;
    }

    void setOffer(const QJsonValue &offer)
    {
        QJsonObject fixtures = m_school->fixtures();
        fixtures.insert(QStringLiteral("newestVersion"), offer);
        m_school->setFixtures(fixtures);
    }

    QVNetworkLoginRequests m_requests;
    FakePasswordStore m_keychain;
    FakeWindowFactory m_factory;
    QString m_runtime;
    // Declared before the services that refer to it, so it is destroyed after them.
    std::unique_ptr<QVDiskImageMounter> m_mounter;
    std::unique_ptr<RecordingUpdateServices> m_updateServices;
    int m_classroomEntries = 0;
};
