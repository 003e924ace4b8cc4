// What the classroom session asks of its window. The controller implements it; session tests
// give a recording fake.
#pragma once

#include <QString>

#include <functional>
#include <memory>

struct QVMessageModel;

// A question or notice in a QVWarningViewController, opened without a nested event loop.
struct QVClassroomWarning
{
    QString title;
    QString message;
    QString checkTitle;
    QString confirmTitle;
    qint64 warningType = 0;
    std::function<void(bool checked)> confirm;
    std::function<void()> cancel;
};

// Main thread.
class QVClassroomSessionView
{
public:
    virtual ~QVClassroomSessionView() = default;

    // The redraws; each reads the current state.
    virtual void updateUI() = 0;
    virtual void updateSpeak() = 0;
    virtual void updateListCount() = 0;
    virtual void updateAnchorView() = 0;
    virtual void reloadSideList() = 0;
    // The teacher's card beside the teacher's tile.
    virtual void showOrHiddenVideo() = 0;
    // The teacher's tile redraws its member; the student tile's camera-hiding button goes back on.
    virtual void updateTeacherTile() = 0;
    virtual void initCloseOtherCameraBtnState() = 0;
    // The teacher's courseware list (the courseware panel).
    virtual void showCoursewareListPreview() = 0;
    // The courseware tabs: page courseware on, media off.
    virtual void selectPageCourseware() = 0;
    virtual void showTipText(const QString &text) = 0;
    // The session's maskUp() or maskTitle() changed.
    virtual void maskChanged() = 0;
    // The delay in whole milliseconds (-1 after a drop) and the processor load, 0 to 1.
    virtual void delayChanged(qint64 lag, double usage) = 0;
    // The speaker and microphone states of the session changed.
    virtual void audioButtonsChanged() = 0;
    virtual void showAudioButtons(bool shown) = 0;
    virtual void setCheckInTitle(const QString &title) = 0;
    virtual void setCloudRecordEnabled(bool enabled) = 0;
    // The side list scrolls to its last row.
    virtual void scrollSideListToBottom() = 0;
    // A chat row made by the classroom (a flower); the chat layout sizes and adds it.
    virtual void updateMessageModel(const std::shared_ptr<QVMessageModel> &model) = 0;
    // The flower animation over the side list, removed when it completes.
    virtual void playFlowerAnimation() = 0;
    virtual void setGiftButtonEnabled(bool enabled) = 0;

    // `keep`: it becomes the open dialog, closed by closeOpenDialog() (and by a newer kept one)
    // without running its blocks.
    virtual void presentWarning(const QVClassroomWarning &warning, bool keep) = 0;
    virtual void closeOpenDialog() = 0;

    // A watched lesson: 90 % of the main screen when it is at most 1280 wide (always when
    // `always`); in full screen, leave it instead when `leaveFullScreen`.
    virtual void fitWatchedLesson(bool animated, bool leaveFullScreen, bool always) = 0;
    // Orders the classroom window out and closes it.
    virtual void closeWindow() = 0;
};
