// The bubble of a health indicator: an information bubble (type 1: the value, with a small arrow
// under it) or a warning bubble (type 2: advice and a close button). The delay and CPU bubbles
// differ only in their texts, their width and the quiet period that closing starts.
// Frames are kept in y-up terms of each parent and applied to the widgets in one place.
#pragma once

#include <QRect>
#include <QRectF>
#include <QWidget>

#include <functional>

class QLabel;
class QVApp;
class QVCustomChangeImageButton;

// Main thread.
class QVHealthAlertView : public QWidget
{
    Q_OBJECT

public:
    // Made once by the classroom with a 100 x 50 frame, placed in its parent (y up).
    QVHealthAlertView(QVApp &app, const QRectF &frame, QWidget *parent = nullptr);

    qint64 type() const { return m_type; }
    // Callers set startX and, for an information bubble, the value first.
    void setType(qint64 type);
    double startX() const { return m_startX; }
    void setStartX(double startX) { m_startX = startX; }
    // Kept for the owner; the bubble never reads it.
    qint64 needRemove() const { return m_needRemove; }
    void setNeedRemove(qint64 needRemove) { m_needRemove = needRemove; }

    QWidget *bodyView() const { return m_bodyView; }
    QLabel *alertLabel() const { return m_alertLabel; }
    QLabel *arrowImageView() const { return m_arrowImageView; }
    QVCustomChangeImageButton *closeBtn() const { return m_closeBtn; }

    // The frames in y-up terms: the bubble's in its parent, the body's in the bubble, the label's
    // and the close button's in the body.
    QRectF frameUp() const { return m_frame; }
    QRectF bodyFrameUp() const { return m_bodyFrame; }
    QRectF labelFrameUp() const { return m_labelFrame; }
    QRectF closeFrameUp() const { return m_closeFrame; }

    // The close button's action: starts the quiet period, turns back into information and leaves.
    void closeAction();
    // Hides the bubble and takes it out of its parent; the owner keeps it for the next showing.
    void removeFromSuperview();
    // A part of the parent that a warning leaves uncovered (the chat's composer), moving left of it;
    // empty for none.
    void setKeepClear(const QRect &area) { m_keepClear = area; }

protected:
    void setInformationText(const QString &text);
    // What the twins set apart.
    virtual QString adviceText() const = 0;
    virtual double informationExtraWidth() const = 0;
    virtual void startQuietPeriod(QVApp &app) = 0;

    bool event(QEvent *event) override;

private:
    void applyFrames();
    // The y-up frame in the parent, moved inside the parent where it would stick out.
    QRect placedGeometry() const;
    void placeInParent();

    QVApp &m_app;
    qint64 m_type = 0;
    double m_startX = 0;
    qint64 m_needRemove = 0;
    QRectF m_frame, m_bodyFrame, m_labelFrame, m_arrowFrame, m_closeFrame;
    QRect m_keepClear;
    QWidget *m_bodyView = nullptr;
    QLabel *m_alertLabel = nullptr;
    QLabel *m_arrowImageView = nullptr;
    QVCustomChangeImageButton *m_closeBtn = nullptr;
};

class QVLAGAlertView : public QVHealthAlertView
{
    Q_OBJECT

public:
    using QVHealthAlertView::QVHealthAlertView;
    qint64 LAG() const { return m_LAG; }
    void setLAG(qint64 lag);

protected:
    QString adviceText() const override;
    double informationExtraWidth() const override { return 20; }
    void startQuietPeriod(QVApp &app) override;

private:
    qint64 m_LAG = 0;
};

class QVCPUUsageAlertView : public QVHealthAlertView
{
    Q_OBJECT

public:
    using QVHealthAlertView::QVHealthAlertView;
    double cpuUsage() const { return m_cpuUsage; }
    void setCpuUsage(double usage);

protected:
    QString adviceText() const override;
    double informationExtraWidth() const override { return 10; }
    void startQuietPeriod(QVApp &app) override;

private:
    double m_cpuUsage = 0;
};
