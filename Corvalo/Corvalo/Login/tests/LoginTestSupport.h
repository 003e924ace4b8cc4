// Fakes of the login window's services: requests that the test answers, a keychain in memory, a
// window factory that records what it was asked for, and a fixture that opens a login window.
#pragma once

#include "QVAppFixture.h"

#include "Corvalo/Base/QVWindow.h"
#include "Corvalo/CustomView/QVButton/QVTextButton.h"
#include "Corvalo/Login/QVLoginRequests.h"
#include "Corvalo/Login/QVLoginViewController.h"
#include "Corvalo/Login/QVPasswordStore.h"
#include "Corvalo/QVAppManager/QVApp/QVAppServices.h"

#include <QApplication>
#include <QJsonObject>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QUrl>

#include <map>
#include <vector>

// Records every call together with its callbacks and answers none of them. A request therefore
// stays outstanding until the test calls the stored success or failure, which lets it look at the
// window in between. Entries stand in the order of the calls.
class FakeLoginRequests : public QVLoginRequests
{
public:
    struct Login
    {
        QString name, secret;
        // 0 for an account login, 1 for a login by phone code.
        int type;
        QVSuccessBlock success;
        QVFailureBlock failure;
    };
    struct Code
    {
        QString mobile, imgVerifyVal;
        // The audio button asks with 1.
        int kind;
        QVSuccessBlock success;
        QVFailureBlock failure;
    };
    struct Picture
    {
        // The picture arrives as raw bytes, not as a JSON answer.
        std::function<void(const QByteArray &)> success;
        QVFailureBlock failure;
    };
    struct Update
    {
        QVSuccessBlock success;
        QVFailureBlock failure;
    };
    struct Upload
    {
        QByteArray data;
        QString key;
        std::function<void(const QJsonObject &)> success;
        QVFailureBlock failure;
    };

    void loginWithAccount(const QString &name, const QString &secret, int type, QVSuccessBlock success,
                          QVFailureBlock failure) override
    {
        logins.push_back({name, secret, type, std::move(success), std::move(failure)});
    }
    void sendVerifyCodeWithMobile(const QString &mobile, const QString &imgVerifyVal, int kind,
                                  QVSuccessBlock success, QVFailureBlock failure) override
    {
        codes.push_back({mobile, imgVerifyVal, kind, std::move(success), std::move(failure)});
    }
    void registImgVerifyCode(std::function<void(const QByteArray &)> success, QVFailureBlock failure) override
    {
        pictures.push_back({std::move(success), std::move(failure)});
    }
    void updateWithSuccess(QVSuccessBlock success, QVFailureBlock failure) override
    {
        updates.push_back({std::move(success), std::move(failure)});
    }
    void uploadFile(const QByteArray &data, const QString &key,
                    std::function<void(const QJsonObject &)> success, QVFailureBlock failure) override
    {
        uploads.push_back({data, key, std::move(success), std::move(failure)});
    }

    std::vector<Login> logins;
    std::vector<Code> codes;
    std::vector<Picture> pictures;
    std::vector<Update> updates;
    std::vector<Upload> uploads;
};

// Answers inside the call itself, unlike the real keychain, whose answer needs a running event
// loop. A test can therefore check the outcome straight after the step that caused it.
class FakePasswordStore : public QVPasswordStore
{
public:
    void readPassword(const QString &service, const QString &account, ReadAnswer answer) override
    {
        // Noted before the lookup, so reads that find nothing are listed too.
        reads.push_back(service + u'/' + account);
        const auto found = passwords.find(service + u'/' + account);
        // An absent entry gives nullopt, while a stored empty password would give an optional
        // holding an empty string.
        answer(found == passwords.end() ? std::nullopt : std::optional<QString>(found->second));
    }
    void savePassword(const QString &service, const QString &account, const QString &password,
                      SaveAnswer answer) override
    {
        // A refusal leaves the map as it was, so an earlier password survives.
        if (refuseSaves) {
            answer(false);
            return;
        }
        passwords[service + u'/' + account] = password;
        answer(true);
    }

    std::map<QString, QString> passwords; // "service/account" -> password
    std::vector<QString> reads;
    bool refuseSaves = false;
};

// Makes windows from the functions that a test puts into makers. A name without a maker gives
// null, which is how a test plays a window that cannot be created.
class FakeWindowFactory : public QVWindowFactory
{
public:
    QWidget *instantiateInitialController(const QString &storyboard) override
    {
        // Recorded before the lookup, so asked also lists requests that ended in null.
        asked.push_back(storyboard);
        const auto maker = makers.find(storyboard);
        QWidget *made = maker == makers.end() ? nullptr : maker->second();
        if (made)
            windows.push_back(made);
        return made;
    }

    std::map<QString, std::function<QWidget *()>> makers;
    std::vector<QString> asked;
    // The pointers clear themselves when a window is deleted elsewhere, so TearDown() cannot
    // delete one twice.
    std::vector<QPointer<QWidget>> windows;
};

// Builds an answer in the service's shape. All three fields are present in each answer; without
// the optional arguments objData is JSON null and errorMsg is empty.
inline QJsonObject answer(bool state, const QJsonValue &objData = QJsonValue(),
                          const QString &errorMsg = QString())
{
    return QJsonObject{{QStringLiteral("state"), state},
                       {QStringLiteral("objData"), objData},
                       {QStringLiteral("errorMsg"), errorMsg}};
}

inline QVNetworkError transportError(const QString &description)
{
    QVNetworkError error;
    error.localizedDescription = description;
    return error;
}

// Prepare settings, keychain entries, makers and tick before calling open(): the window reads the
// stored account while it opens and gets its services there.
class LoginWindowTest : public QVAppTest
{
protected:
    void SetUp() override { app().setWindowFactory(&factory); }
    // Deletes the windows while the fakes they were given are still alive, since the fixture's
    // members are destroyed after TearDown(). The app then lets go of the factory, which is one of
    // those members.
    void TearDown() override
    {
        for (const QPointer<QWidget> &window : factory.windows)
            delete window.data();
        delete m_window.data();
        app().setWindowFactory(nullptr);
    }

    // The two lambdas capture this, so no window may outlive the fixture.
    QVLoginViewController::Services services()
    {
        return {app(),
                requests,
                keychain,
                factory,
                [this] { ++classroomEntries; },
                [this](const QUrl &url) { openedURLs.push_back(url); },
                tick};
    }

    // Opens a login window, shown and active, as the program shows its first one.
    QVLoginViewController &open()
    {
        m_window = QVLoginViewController::instantiateInitialController(services());
        m_window->show();
        // Keyboard focus lands in the active window; without this the tests that look at
        // focusWidget() could not rely on it.
        QApplication::setActiveWindow(m_window);
        EXPECT_TRUE(QTest::qWaitForWindowExposed(m_window));
        // The update check goes out on the next turn of the event loop.
        QTest::qWait(0);
        return controller();
    }

    // Looks the controller up from m_window on each call, so after a second open() it gives the
    // new window's controller.
    QVLoginViewController &controller() const
    {
        return *qobject_cast<QVLoginViewController *>(
            static_cast<QVWindow *>(m_window.data())->contentController());
    }

    // A user record of the account service.
    static QJsonObject user(const QString &openId)
    {
        // The openId decides whether a record is usable: a successful answer without one ends in
        // an error tip instead of a login.
        return QJsonObject{{QStringLiteral("openId"), openId},
                           {QStringLiteral("realName"), QStringLiteral("李小明")},
                           {QStringLiteral("password"), QStringLiteral("tok")},
                           {QStringLiteral("salt"), QStringLiteral("s")}};
    }

    // The first login window of a process answers the update check with nothing to offer.
    void answerNoUpdate()
    {
        // back() on an empty vector is undefined, hence the check. A failed ASSERT leaves this
        // helper but does not stop the calling test.
        ASSERT_FALSE(requests.updates.empty());
        // An empty record has no version, which the update decision treats as nothing to offer.
        requests.updates.back().success(answer(true, QJsonObject()));
    }

    // Signs in with the account form's fields filled as student01.
    static void signIn(QVLoginViewController &login, const QString &password = QStringLiteral("pw"))
    {
        login.nameText()->setText(QStringLiteral("student01"));
        login.passwordText()->setText(password);
        // Calls login() directly, past the button and the key handling, and leaves the request
        // waiting in requests.logins.
        login.login();
    }

    void typeInto(QLineEdit *field, const QString &text)
    {
        field->setFocus();
        // The keys go in at the cursor and replace nothing, so a second call adds to the text
        // already there.
        QTest::keyClicks(field, text);
    }

    FakeLoginRequests requests;
    FakePasswordStore keychain;
    FakeWindowFactory factory;
    // The length of one countdown step; a test that runs the whole countdown shortens it.
    std::chrono::milliseconds tick{1000};
    int classroomEntries = 0;
    std::vector<QUrl> openedURLs;
    QPointer<QWidget> m_window;
};
