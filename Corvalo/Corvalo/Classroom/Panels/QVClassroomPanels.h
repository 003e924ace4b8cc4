// The pluggable panels of the classroom window. The controller lays out their widgets and calls
// them when the session's state changes; each later panel (chat, controls, health indicators,
// the connection mask) implements one of these and is installed with the controller's setters.
#pragma once

#include <QString>
#include <QWidget>

#include <functional>
#include <memory>

class QVClassroomSession;
struct QVMessageModel;

// Main thread, all of them.

// The side list: chat rows, members online, raised hands (QVApp.listType 0, 1, 2).
class QVClassroomSideList
{
public:
    virtual ~QVClassroomSideList() = default;
    virtual QWidget *sideListWidget() = 0;
    // Shows the list of QVApp.listType again from the session and QVApp.
    virtual void reloadData() = 0;
    virtual void scrollToBottom() = 0;
    // Adds a chat row (at most 1000 are kept in the session's discussArray).
    virtual void updateMessageModel(const std::shared_ptr<QVMessageModel> &model) = 0;
    // The side list draws its own tabs; these are the titles of the second and third.
    virtual void setListTitles(const QString &online, const QString &raisedHands) = 0;
    // The teacher's button that clears every raised hand; an empty action unplugs it.
    virtual void setClearRaiseHandAction(std::function<void()> action) {}
};

// The user's controls: speaker and microphone, the flower button.
class QVClassroomControls
{
public:
    virtual ~QVClassroomControls() = default;
    virtual QWidget *controlsWidget() = 0;
    // Draws the session's speaker and microphone states and the speaking state's ban look.
    virtual void audioButtonsChanged(const QVClassroomSession &session) = 0;
    virtual void showAudioButtons(bool shown) = 0;
    virtual void setGiftButtonVisible(bool visible) = 0;
    virtual void setGiftButtonEnabled(bool enabled) = 0;
};

// The delay and processor-load indicators.
class QVClassroomIndicators
{
public:
    virtual ~QVClassroomIndicators() = default;
    virtual QWidget *indicatorsWidget() = 0;
    // Milliseconds, -1 after a drop.
    virtual void setLAG(qint64 lag) = 0;
    // 0 to 1.
    virtual void setUsage(double usage) = 0;
};

// The cover over the classroom while the connection is down; made anew each time it goes up.
class QVClassroomMaskView : public QWidget
{
public:
    using QWidget::QWidget;
    virtual void setTitle(const QString &title) = 0;
};
using QVClassroomMaskFactory = std::function<QVClassroomMaskView *(QWidget *parent)>;
