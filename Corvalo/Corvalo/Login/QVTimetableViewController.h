// The timetable window: the school's timetable page in a web view with its bridge handlers (enter a
// classroom, open a recorded lesson, log out), and a title area with the classroom search, the user's
// avatar and name with the account pop-up, the support button, the version and the back button.
#pragma once

#include "Corvalo/Base/QVViewController.h"
#include "Corvalo/CustomView/QVLoadingView/QVLoadingView.h"
#include "Corvalo/Login/QVClassroomEntry.h"
#include "Corvalo/Login/QVClassroomSearch.h"
#include "Corvalo/Login/QVClassroomSearchPanel.h"
#include "Corvalo/Login/QVTimetablePopView.h"
#include "Corvalo/QVAppManager/QVApp/QVLaunchParametersReceiver.h"

#include <QJsonValue>
#include <QPointer>

#include <memory>
#include <optional>

class IMManager;
class QLabel;
class QLineEdit;
class QPushButton;
class QVApp;
class QVImageLoader;
class QVRoundImageView;
class QWebEngineView;
class WKJSBridge;

// Main thread. The bridge calls its handlers on the main thread too.
class QVTimetableViewController : public QVViewController,
                                  public QVLaunchParametersReceiver,
                                  public QVClassroomEntryDelegate,
                                  public QVClassroomSearchDelegate,
                                  public QVClassroomSearchPanelDelegate
{
    Q_OBJECT

public:
    // The state, the messaging link and the image loader outlive the controller.
    QVTimetableViewController(QVApp &app, IMManager &link, QVImageLoader &images, QWidget *parent = nullptr);
    ~QVTimetableViewController() override;

    // Sets the page up (once per view: settings, set-up script, bridge, handlers) and loads it.
    void loadRequest();
    // The page address, built on first use and kept until a logout.
    QString url();
    // The account pop-up's button and the page's "iosCorvaloEnterLoginProcess".
    void logout();
    // Forgets the page address and blanks the page, so the next user never sees this user's page,
    // not even before the new one paints.
    void clearPage();
    // Authorises the classroom that QVApp's launch fields name (a step of the entry road).
    void loginAuth();
    // A URL-scheme launch stored its parameters in QVApp.
    void launchParametersArrived() override { loginAuth(); }

    // Actions of the title area.
    void showPop();
    void goback();
    void onlineService();

    // The hover of the pop-up, the title region and the search panel.
    void mouseEntered();
    void mouseExited();

    // The road of the next entry from this window.
    QVClassroomEntry &entry() { return QVClassroomEntry::of(m_entry, *this, m_app, m_link, this); }
    QVClassroomSearch &search() { return m_search; }
    QWebEngineView *webView() const { return m_webView; }
    WKJSBridge *bridge() const { return m_bridge.get(); }
    QLineEdit *searchField() const { return m_searchField; }
    QLabel *loading() const { return m_loading; }
    QVLoadingView *loadingView() const { return m_loadingView; }
    QVTimetablePopView *popView() const { return m_popView; }
    QVClassroomSearchPanel *classroomView() const { return m_classroomView; }
    QPushButton *backButton() const { return m_backButton; }
    QPushButton *account() const { return m_account; }
    QLabel *versionText() const { return m_versionText; }
    QPushButton *supportButton() const { return m_supportButton; }
    QWidget *titleView() const { return m_titleView; }

    // The window at every appearance, and after a recorded lesson is left.
    static constexpr QSize windowSize{930, 627};

    // QVClassroomEntryDelegate.
    bool isTimetableEntry() const override { return true; }
    QWidget *entryWindow() const override { return window(); }
    void showEntryOverlay() override;
    void hideEntryOverlay() override;
    void showEntryAlert(const QString &title, const QString &message) override;
    void closeEntryWindow() override;

    // QVClassroomSearchDelegate.
    void setSearchIndicatorVisible(bool visible) override;
    void showSearchResult() override;
    void removeSearchResult() override;

    // QVClassroomSearchPanelDelegate.
    void intoClassroom() override;
    void searchPanelHovered(bool inside) override;

protected:
    void viewWillAppear() override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void initUI();
    void setUpWebView();
    // Whether the page now shown may use the bridge; logs a refused call.
    bool acceptsBridgeCall(const QString &handlerName) const;
    void enterClassRoom(const QString &data);
    void enterRecordedVideo(const QString &data);
    void loadAddress(const QString &address);
    void placeCentred(const QSize &size);

    QVApp &m_app;
    IMManager &m_link;
    QVImageLoader &m_images;
    QPointer<QVClassroomEntry> m_entry;
    QVClassroomSearch m_search;

    QString m_url;
    std::unique_ptr<WKJSBridge> m_bridge;
    QPointer<QVLoadingView> m_loadingView;
    QPointer<QVTimetablePopView> m_popView;
    QRect m_rect;
    bool m_inRect = false;
    QPointer<QVClassroomSearchPanel> m_classroomView;

    QWidget *m_titleView = nullptr;
    QLineEdit *m_searchField = nullptr;
    QLabel *m_loading = nullptr;
    QWebEngineView *m_webView = nullptr;
    QWidget *m_accountStackView = nullptr;
    QVRoundImageView *m_avatarImageView = nullptr;
    QPushButton *m_account = nullptr;
    QPushButton *m_backButton = nullptr;
    QPushButton *m_supportButton = nullptr;
    QLabel *m_versionText = nullptr;
};
