// A plain stage that keeps the stage's state and shows it in a line of text, so that the
// classroom window works before QVShowView is installed (QVClassroomViewController::setStage).
#pragma once

#include "Corvalo/Classroom/Panels/QVClassroomStage.h"

#include <QStringList>
#include <QWidget>

// Implements the stage interface without real courseware views: what the classroom sets, such as
// live state, type, play flag and the two shared courseware models, has a plain getter to read it
// back. The controller and the session reach it through QVClassroomStage, so it can stand wherever
// a full stage can. It keeps no pointer to either of them, so nothing here has to be undone when
// they go.
class QLabel;

// Main thread.
class QVStagePlaceholder final : public QWidget, public QVClassroomStage
{
    Q_OBJECT

public:
    explicit QVStagePlaceholder(QWidget *parent = nullptr);
    ~QVStagePlaceholder() override;

    // Stage and widget are one object, so when setStage() calls deleteLater() on the old stage's
    // widget, the stage goes with it and must not be used afterwards.
    QWidget *stageWidget() override { return this; }
    QWidget *backgroundView() override { return m_backgroundView; }
    QWidget *preview() override { return m_preview; }
    void setState(qint64 liveState) override;
    void showCourseware() override;
    void showCoursewareWithType(qint64 type) override;
    void changeType(qint64 type) override;
    void abnormal() override;
    void play() override;
    void stopPlay() override;
    void finishClass() override;
    void setPptModel(const std::shared_ptr<PPTModel> &model) override;
    void setCoursewareModel(const std::shared_ptr<PPTModel> &model) override;
    std::shared_ptr<PPTModel> pptModel() const override { return m_pptModel; }
    std::shared_ptr<PPTModel> coursewareModel() const override { return m_coursewareModel; }
    void changeMediaScene(qint64 scene) override;
    void hideFlowerStatistics() override {}
    void setShrinkButtonVisible(bool visible) override { m_shrinkVisible = visible; }

    qint64 state() const { return m_state; }
    qint64 type() const { return m_type; }
    bool isPlaying() const { return m_playing; }
    bool shrinkButtonVisible() const { return m_shrinkVisible; }
    QString text() const;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void redraw();

    QLabel *m_label;
    QWidget *m_backgroundView;
    QWidget *m_preview;
    qint64 m_state = 0;
    qint64 m_type = 0;
    bool m_playing = false;
    bool m_shrinkVisible = false;
    std::shared_ptr<PPTModel> m_pptModel, m_coursewareModel;
};
