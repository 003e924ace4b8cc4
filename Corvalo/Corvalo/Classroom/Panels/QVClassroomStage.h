// The stage as the classroom drives it: courseware, the broadcast stream, the waiting and ended
// states and the enlarged video. QVShowView implements it.
#pragma once

#include <QtGlobal>

#include <memory>

class PPTModel;
class QWidget;

// Main thread.
class QVClassroomStage
{
public:
    virtual ~QVClassroomStage() = default;

    // The stage's widget, placed by the controller.
    virtual QWidget *stageWidget() = 0;
    // The enlarged video's area and the plain view inside it that carries slot 3's canvas.
    virtual QWidget *backgroundView() = 0;
    virtual QWidget *preview() = 0;

    // liveState: 2 live, 3 ended, otherwise waiting.
    virtual void setState(qint64 liveState) = 0;
    // The stage's show: the courseware again (no enlarged video); named apart from QWidget::show.
    virtual void showCourseware() = 0;
    virtual void showCoursewareWithType(qint64 type) = 0;
    virtual void changeType(qint64 type) = 0;
    // The connection was lost.
    virtual void abnormal() = 0;
    // The broadcast stream of a watched lesson.
    virtual void play() = 0;
    virtual void stopPlay() = 0;
    virtual void finishClass() = 0;
    // The courseware was taken off, whatever its kind: the stage returns to its waiting look.
    virtual void withdrawCourseware() = 0;
    virtual void setPptModel(const std::shared_ptr<PPTModel> &model) = 0;
    virtual void setCoursewareModel(const std::shared_ptr<PPTModel> &model) = 0;
    virtual std::shared_ptr<PPTModel> pptModel() const = 0;
    virtual std::shared_ptr<PPTModel> coursewareModel() const = 0;
    virtual void changeMediaScene(qint64 scene) = 0;
    virtual void hideFlowerStatistics() = 0;
    virtual void setShrinkButtonVisible(bool visible) = 0;
};
