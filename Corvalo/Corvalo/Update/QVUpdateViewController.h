// The update window: the offered version, its size and up to three lines of release notes, with
// ignore, download (with progress), open the downloaded image and the download page. Its states:
// 0 a new version is offered, 1 the download failed, 2 a web-only update, 3 the image is downloaded.
#pragma once

#include "Corvalo/Models/QVUpdaterModel.h"
#include "Corvalo/Update/QVUpdateSession.h"

#include <QStringList>
#include <QWidget>

#include <memory>

class QLabel;
class QProgressBar;
class QVApp;
class QVTextButton;
class QVUpdateServices;
class QPushButton;

// Main thread: everything here; state changes always run on a later turn of the event loop.
class QVUpdateViewController : public QWidget
{
    Q_OBJECT

public:
    QVUpdateViewController(QVApp &app, QVUpdateServices &services, QWidget *parent = nullptr);

    // Stores the offer, fills the labels and enters state 2 for a web-only offer, else the current
    // state.
    void setUpdateModel(std::shared_ptr<QVUpdaterModel> model);
    std::shared_ptr<QVUpdaterModel> updateModel() const { return m_updateModel; }

    // Enters state 0 to 3 on the next turn of the main event loop.
    void changeType(quint64 state);
    void setUpdateType(quint64 state) { changeType(state); }
    quint64 updateType() const { return m_session.updateType; }

    void retryDownloadAction();
    void goToDownloadAction();
    void helpAction();

    const QStringList &updateContents() const { return m_session.updateContents; }
    QString dmgPath() const { return m_session.dmgPath; }

    QLabel *backgroundImageView() const { return m_backgroundImageView; }
    QString backgroundImageName() const { return m_backgroundImageName; }
    QLabel *titleLabel() const { return m_titleLabel; }
    QLabel *versionLabel() const { return m_versionLabel; }
    QLabel *sizeLabel() const { return m_sizeLabel; }
    QLabel *contentsTitle() const { return m_contentsTitle; }
    QLabel *info_1() const { return m_info1; }
    QLabel *info_2() const { return m_info2; }
    QLabel *info_3() const { return m_info3; }
    QWidget *info_3View() const { return m_info3View; }
    QPushButton *gotoHelp() const { return m_gotoHelp; }
    QWidget *progressView() const { return m_progressView; }
    QProgressBar *progressIndicator() const { return m_progressIndicator; }
    QLabel *progressValue() const { return m_progressValue; }
    QVTextButton *ignoreButton() const { return m_ignoreButton; }
    QVTextButton *downloadButton() const { return m_downloadButton; }
    QWidget *buttons() const { return m_buttons; }

    // The fraction completed of the progress indicator, 0 to 1.
    double progressFraction() const;

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void awakeFromNib();
    void enterState(quint64 state);
    void showNoteLines();
    void setBackgroundImage(const QString &name);
    void downloadDMG();
    void downloadProgress(qint64 done, qint64 total);
    void openDMG();
    void goToWeb();
    void windowWillClose();

    QVApp &m_app;
    QVUpdateServices &m_services;
    std::shared_ptr<QVUpdaterModel> m_updateModel;
    QVUpdateSession m_session;

    QLabel *m_backgroundImageView = nullptr;
    QString m_backgroundImageName;
    QLabel *m_titleLabel = nullptr, *m_versionLabel = nullptr, *m_sizeLabel = nullptr;
    QLabel *m_contentsTitle = nullptr, *m_info1 = nullptr, *m_info2 = nullptr, *m_info3 = nullptr;
    QWidget *m_info3View = nullptr;
    QPushButton *m_gotoHelp = nullptr;
    QWidget *m_progressView = nullptr;
    QProgressBar *m_progressIndicator = nullptr;
    QLabel *m_progressValue = nullptr;
    QVTextButton *m_ignoreButton = nullptr, *m_downloadButton = nullptr;
    QWidget *m_buttons = nullptr;
};
