// A fake of the update window's services and a fixture that opens the window with an offer.
#pragma once

#include "QVAppFixture.h"

#include "Corvalo/CustomView/QVButton/QVTextButton.h"
#include "Corvalo/Update/QVUpdateServices.h"
#include "Corvalo/Update/QVUpdateViewController.h"

#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>

#include <vector>

// Records each call and does no work, so a test decides when a download or a mount answers by
// calling the stored callback. Calls are kept in order: after a retry, downloads[0] is the first
// attempt and downloads[1] the second.
class FakeUpdateServices : public QVUpdateServices
{
public:
    struct Download
    {
        QString url;
        QVProgressBlock progress;
        std::function<void(const QString &)> success;
        QVOptionalFailureBlock failure;
    };
    struct Mount
    {
        QString image;
        // A mount point reports success; no mount point, with an error text, reports failure.
        std::function<void(const std::optional<QString> &, const QString &)> done;
    };

    void download(const QString &url, QVProgressBlock progress, std::function<void(const QString &)> success,
                  QVOptionalFailureBlock failure) override
    {
        downloads.push_back({url, std::move(progress), std::move(success), std::move(failure)});
    }
    void mount(const QString &image,
               std::function<void(const std::optional<QString> &, const QString &)> done) override
    {
        mounts.push_back({image, std::move(done)});
    }
    void showFolder(const QString &folder) override { shownFolders.push_back(folder); }
    void openURL(const QUrl &url) override { opened.push_back(url); }
    void showLoginWindow() override { ++loginWindows; }
    // The process goes on after a recorded quit, so a test can still read what happened.
    void terminate(qint64 reason) override { terminations.push_back(reason); }

    std::vector<Download> downloads;
    std::vector<Mount> mounts;
    std::vector<QString> shownFolders;
    std::vector<QUrl> opened;
    int loginWindows = 0;
    std::vector<qint64> terminations;
};

class UpdateWindowTest : public QVAppTest
{
protected:
    // If the window has already deleted itself, the guarded pointer is null and the delete does
    // nothing.
    void TearDown() override { delete m_window.data(); }

    // The update type of an offer is not the state of the window: offer(1) is a forced offer, not
    // a failed download, and offer(3) opens in state 2.
    static std::shared_ptr<QVUpdaterModel>
    offer(qint64 updateType, const QString &notes = QStringLiteral("修复若干问题\n提升稳定性"))
    {
        auto model = std::make_shared<QVUpdaterModel>();
        model->version = QStringLiteral("1.2.0");
        model->spaceSize = QStringLiteral("86MB");
        model->updateContent = notes;
        model->updateType = updateType;
        model->url = QStringLiteral("https://127.0.0.1/download/Corvalo-1.2.0.sqfs");
        return model;
    }

    // The window with the offer, shown and in its first state.
    QVUpdateViewController &open(std::shared_ptr<QVUpdaterModel> model)
    {
        // This overwrites the pointer without deleting an earlier window, so a test that opens two
        // deletes the first itself.
        m_window = new QVUpdateViewController(app(), services);
        m_window->setUpdateModel(std::move(model));
        m_window->show();
        settle();
        return *m_window;
    }

    // State changes land on the next turn of the event loop.
    static void settle() { QTest::qWait(0); }

    // Asks whether the widget would show if its window did. A hidden container such as buttons()
    // therefore hides its children here too.
    static bool shown(QWidget *widget) { return widget->isVisibleTo(widget->window()); }

    // The window is built on this object, so it has to go first; TearDown sees to that.
    FakeUpdateServices services;
    QPointer<QVUpdateViewController> m_window;
};
