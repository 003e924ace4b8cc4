// The HTML courseware on the classroom's stage: a web view that loads the courseware's start page
// once the package service has unzipped its package into the caches folder (the page's own files are then
// answered locally, see QVURLProtocol), talks to the page through the bridge and carries the whiteboard
// overlay, drawn once the page reports that it is ready.
#pragma once

#include "Corvalo/CustomView/QVDrawView/QVDrawView.h"

#include <QPointer>
#include <QStringList>
#include <QWebEngineView>

#include <functional>
#include <memory>

class PPTManager;
class PPTModel;
class QVApp;
class QVCoursewarePackages;
class QVProgressView;
class QWebEngineProfile;
class WKJSBridge;

// Main thread, all of it.
class QVWebView : public QWebEngineView, public QVDrawViewDelegate
{
    Q_OBJECT
public:
    // The query every start page is loaded with.
    static inline const QString kDeviceQuery = QStringLiteral("deviceType=IOS&iOS=12.1");

    // packages: where the courseware comes from; app: the user and the classroom; whiteboard: the link
    // the board's messages go out on. profile: the caller's web configuration; none takes the default
    // profile. Every profile used answers courseware requests locally from then on, the default one included.
    QVWebView(QVCoursewarePackages &packages, QVApp &app, PPTManager &whiteboard,
              QWebEngineProfile *profile = nullptr, QWidget *parent = nullptr);
    ~QVWebView() override;

    void showCoursewareWithResurl(const QString &resurl, const QString &url, const QString &fileID);
    void setModel(std::shared_ptr<PPTModel> model);
    std::shared_ptr<PPTModel> model() const { return m_model; }
    void removeDrawLineAndTextWith();
    void changeToPPTType();
    void changeMediaScene(qint64 scene);
    void finishClass();

    void downloadZip(const QString &url, const QString &fileID);
    void downloadZipWithURL(const QString &url, const QString &fileID, std::function<void()> show);
    // Loads the address with the device query after a "?".
    void loadUrl(const QString &url);
    // Loads the start page on show. (Named apart from QWidget::show.)
    void showPage();
    static bool unzipWithPath(const QString &archive, const QString &folder);

    void addProgressView();
    void removeProgressView();
    void showLineAndText();
    void removeDrawView();
    void clearWhiteBoard();
    void drawViewFunctionClick(quint64 function) override;

    QString url() const { return m_url; }
    void setUrl(const QString &url) { m_url = url; }
    QString resurl() const { return m_resurl; }
    void setResurl(const QString &resurl) { m_resurl = resurl; }
    QString fileID() const { return m_fileID; }
    bool isPageFinished() const { return m_isPageFinished; }
    qint64 mediaScene() const { return m_mediaScene; }
    QStringList downloadingZips() const;
    WKJSBridge *bridge() const { return m_bridge.get(); }
    QVDrawView *drawView() const { return m_drawView; }
    QVProgressView *progressView() const { return m_progressView; }

    // The answer of "getUserInfo": the user's identity as compact JSON text.
    QString userInfoText() const;

protected:
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void childEvent(QChildEvent *event) override;

private:
    QVDrawView *drawViewMadeOnce();
    void registerHandlers();
    bool isAtLoadedStartPage() const;

    QVCoursewarePackages &m_packages;
    QVApp &m_app;
    PPTManager &m_whiteboard;
    QString m_resurl;
    QString m_url;
    QString m_fileID;
    QString m_loadedStartPage;
    std::shared_ptr<PPTModel> m_model;
    std::unique_ptr<WKJSBridge> m_bridge;
    QPointer<QVDrawView> m_drawView;
    QPointer<QVProgressView> m_progressView;
    bool m_isPageFinished = false;
    qint64 m_mediaScene = 0;
};
