// The settings window's pages other than the checks: account, system information, storage, video,
// system and questionnaire. Each takes the settings controller as its delegate; their delegate
// interfaces carry no operations, so the pages keep nothing of it.
#pragma once

#include "Corvalo/Setting/QVSettingPage.h"

#include <QUrl>

#include <functional>

class AVManager;
class QComboBox;
class QLabel;
class QPushButton;
class QVApp;
class QVTextButton;
class QVWebImageView;

// What the pages use; the program gives the real ones, tests their fakes.
struct QVSettingsPageServices
{
    QVApp *app = nullptr;
    AVManager *av = nullptr;
    std::function<void(const QString &event)> layingEggs;
    std::function<void(const QUrl &url)> openURL;
    // Leaving the account: everything the program does to sign the user out.
    std::function<void()> logout;
    // The image loader's disk cache.
    std::function<quint64()> imageCacheSize;
    std::function<void()> clearImageCache;
    // The folder that holds the log files; only a folder named "Logs" is ever cleared.
    std::function<QString()> logsFolder;
    std::function<QString()> questionnaireAddress;
};

// Main thread.
class QVSettingsPageBase : public QVSettingPage
{
    Q_OBJECT

public:
    using QVSettingPage::QVSettingPage;
    // The pages' delegate interfaces have no operations: the controller is only remembered.
    void setSettingDelegate(QObject *controller) override { m_delegate = controller; }
    QObject *delegate() const { return m_delegate; }

private:
    QObject *m_delegate = nullptr;
};

class AccountView : public QVSettingsPageBase
{
    Q_OBJECT

public:
    explicit AccountView(QVSettingsPageServices services, QWidget *parent = nullptr);
    QVWebImageView *userAvatar() const { return m_userAvatar; }
    QLabel *userName() const { return m_userName; }
    void logout();

private:
    void showUser();

    QVSettingsPageServices m_services;
    QVWebImageView *m_userAvatar = nullptr;
    QLabel *m_userName = nullptr;
};

class SystemInfoView : public QVSettingsPageBase
{
    Q_OBJECT

public:
    explicit SystemInfoView(QVSettingsPageServices services, QWidget *parent = nullptr);
    QLabel *systemVersion() const { return m_fields[0]; }
    QLabel *CPUInfo() const { return m_fields[1]; }
    QLabel *RAMSize() const { return m_fields[2]; }
    QLabel *diskSize() const { return m_fields[3]; }
    QLabel *screenSize() const { return m_fields[4]; }

    // "%.0f*%.0f" of the main screen in points, "0*0" without one.
    static QString screenSizeText();

private:
    QLabel *m_fields[5] = {};
};

class DocumentManagementView : public QVSettingsPageBase
{
    Q_OBJECT

public:
    explicit DocumentManagementView(QVSettingsPageServices services, QWidget *parent = nullptr);
    ~DocumentManagementView() override;

    QVTextButton *clearButton() const { return m_clearButton; }
    QVTextButton *clearRecordButton() const { return m_clearRecordButton; }
    QPushButton *autoClearButton() const { return m_autoClearButton; }
    QLabel *localRecordVideoPathLabel() const { return m_localRecordVideoPathLabel; }

    void clearAction();
    // Runs on the thread pool; the title refresh comes back to the main thread.
    void clearRecordVideoAction();
    void autoCrearAction();
    QString getSizeString();
    QString getRecordVideoSizeStrin();

signals:
    void recordingsCleared();

private:
    QVSettingsPageServices m_services;
    QVTextButton *m_clearButton = nullptr;
    QVTextButton *m_clearRecordButton = nullptr;
    QPushButton *m_autoClearButton = nullptr;
    QLabel *m_localRecordVideoPathLabel = nullptr;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

class VideoSettingView : public QVSettingsPageBase
{
    Q_OBJECT

public:
    explicit VideoSettingView(QVSettingsPageServices services, QWidget *parent = nullptr);

    // By tag: 100 standard, 101 high definition.
    QPushButton *resolutionButton(int tag) const { return tag == 100 ? m_bnt1 : m_btn2; }
    QLabel *headTitleTextField() const { return m_headTitleTextField; }
    QLabel *alertLabel() const { return m_alertLabel; }
    QPushButton *changePrizeBtn() const { return m_changePrizeBtn; }
    QLabel *prizeTextLabel() const { return m_prizeTextLabel; }
    // The image name each resolution button shows.
    QString resolutionImage(int tag) const;

    void selectAction(int tag);
    void changePrizeAction();
    void updateVideoResolution();
    bool judgeCameraOpen();

private:
    QVSettingsPageServices m_services;
    QPushButton *m_bnt1 = nullptr;
    QPushButton *m_btn2 = nullptr;
    QLabel *m_headTitleTextField = nullptr;
    QLabel *m_alertLabel = nullptr;
    QLabel *m_alertImageView = nullptr;
    QPushButton *m_changePrizeBtn = nullptr;
    QLabel *m_prizeTextLabel = nullptr;
};

class SystemSettingView : public QVSettingsPageBase
{
    Q_OBJECT

public:
    explicit SystemSettingView(QVSettingsPageServices services, QWidget *parent = nullptr);
    QComboBox *popUpButton() const { return m_popUpButton; }
    QPushButton *autoOpen() const { return m_autoOpen; }
    void selectAction();
    void autoOpenAction();

private:
    QVSettingsPageServices m_services;
    QComboBox *m_popUpButton = nullptr;
    QPushButton *m_autoOpen = nullptr;
};

class QuestionnaireView : public QVSettingsPageBase
{
    Q_OBJECT

public:
    explicit QuestionnaireView(QVSettingsPageServices services, QWidget *parent = nullptr);
    void questionnaire();

private:
    QVSettingsPageServices m_services;
};
