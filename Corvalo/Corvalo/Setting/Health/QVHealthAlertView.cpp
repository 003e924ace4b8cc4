/*
 * Lays out the health bubble and fills in what its two variants set apart. setType recomputes the
 * y-up frames from the label's text and m_startX, then applyFrames turns them into widget
 * geometry, flipping each against the height of its own parent. Closing a warning records the
 * start of its quiet period, lays the bubble out as information again and detaches it; being given
 * a parent later only repeats the placing. The value's text must be set before setType(1), which
 * measures it.
 */
#include "Corvalo/Setting/Health/QVHealthAlertView.h"

#include "Corvalo/CustomView/Common/QVControlSupport.h"
#include "Corvalo/CustomView/Common/QVFlippedGeometry.h"
#include "Corvalo/CustomView/QVCustomChangeImageButton/QVCustomChangeImageButton.h"
#include "Corvalo/QVAppManager/QVApp/QVApp.h"
#include "Foundation/NSString/NSString+WJSize.h"

#include <QEvent>
#include <QLabel>

using namespace Qt::StringLiterals;

namespace {

constexpr double kAdviceWidth = 300;

void placeUp(QWidget *view, const QRectF &frameUp, double parentHeight)
{
    view->setGeometry(qvFlipped(frameUp, parentHeight).toAlignedRect());
}

} // namespace

QVHealthAlertView::QVHealthAlertView(QVApp &app, const QRectF &frame, QWidget *parent)
    : QWidget(parent), m_app(app), m_frame(frame)
{
    setAttribute(Qt::WA_TranslucentBackground);
    m_bodyFrame = QRectF(0, 15, frame.width(), frame.height() - 10);
    m_bodyView = new QWidget(this);
    m_bodyView->setObjectName(u"bodyView"_s);
    m_bodyView->setAttribute(Qt::WA_StyledBackground);
    m_bodyView->setStyleSheet(
        u"#bodyView { background: #F5F5F5; border: 1px solid #D2D7E0; border-radius: 4px; }"_s);

    m_arrowFrame = QRectF(m_bodyFrame.width() / 2, 3, 10, 10);
    m_arrowImageView = new QLabel(this);
    m_arrowImageView->setScaledContents(true);
    m_arrowImageView->hide();

    m_alertLabel = new QLabel(m_bodyView);
    m_alertLabel->setTextFormat(Qt::PlainText);
    m_alertLabel->setWordWrap(true);
    m_alertLabel->setTextInteractionFlags(Qt::NoTextInteraction);

    m_closeBtn = new QVCustomChangeImageButton(m_bodyView);
    m_closeBtn->hide();
    connect(m_closeBtn, &QPushButton::clicked, this, &QVHealthAlertView::closeAction);
    applyFrames();
}

void QVHealthAlertView::setInformationText(const QString &text)
{
    m_alertLabel->setText(text);
}

void QVHealthAlertView::setType(qint64 type)
{
    m_type = type;
    m_closeBtn->hide();
    m_arrowImageView->hide();
    if (type == 1) {
        m_arrowImageView->show();
        // Measured as a single line; a value set later does not resize the bubble until setType
        // runs again.
        const QSize fit = m_alertLabel->fontMetrics().size(Qt::TextSingleLine, m_alertLabel->text());
        m_labelFrame = QRectF(5, 5, fit.width(), fit.height());
        m_bodyFrame = QRectF(m_frame.width() / 2 - m_labelFrame.width() / 2, 10, m_labelFrame.width() + 10,
                             m_labelFrame.height() + 10);
        m_arrowImageView->setPixmap(QVControl::imageNamed(u"arrow向下"_s));
        m_frame = QRectF(m_startX - m_bodyFrame.width() / 2, m_frame.y(),
                         m_bodyFrame.width() + informationExtraWidth(), m_bodyFrame.height() + 15);
    } else {
        m_closeBtn->show();
        // The advice takes over the label that held the value, so the value has to be set again
        // before the next information bubble.
        m_alertLabel->setText(adviceText());
        const double textHeight = WJ::wj_heightWithFont(adviceText(), m_alertLabel->font(), kAdviceWidth);
        m_labelFrame = QRectF(5, 5, kAdviceWidth, textHeight);
        m_bodyFrame = QRectF(5, 10, m_labelFrame.width() + 20, m_labelFrame.height() + 10);
        m_closeBtn->codeAddArea();
        const QPixmap close = QVControl::imageNamed(u"录屏目录关闭"_s);
        m_closeBtn->setOnImage(close);
        m_closeBtn->setOffImage(close);
        m_closeBtn->setState(0);
        m_closeFrame = QRectF(m_bodyFrame.width() - 15, m_bodyFrame.height() - 19, 10, 10);
        // With startX 400 the warning's left edge is at 300, and its width is 300 for the text, 20
        // for the body and 10 for the frame, 330 in all.
        m_frame = QRectF(m_startX - 100, m_frame.y(), m_bodyFrame.width() + 10, m_bodyFrame.height() + 15);
    }
    applyFrames();
}

void QVHealthAlertView::closeAction()
{
    startQuietPeriod(m_app);
    // Laid out while the parent is still there, because the placing flips against the parent's
    // height.
    setType(1);
    removeFromSuperview();
}

void QVHealthAlertView::removeFromSuperview()
{
    hide();
    setParent(nullptr);
}

QRect QVHealthAlertView::placedGeometry() const
{
    const QRect wanted =
        qvFlipped(m_frame, parentWidget() ? parentWidget()->height() : m_frame.height()).toAlignedRect();
    if (!parentWidget())
        return wanted;
    // A bubble near the window's edge is moved in whole rather than cut.
    const QRect room = parentWidget()->rect();
    QRect placed = wanted;
    // right() is the last pixel inside, hence the 1. Example: in a parent 800 wide, a 330 wide
    // warning wanted at 300 with the kept area starting at 500 gets the limit 500 and moves to
    // 170. If the area starts less than 330 from the left, the warning would not fit beside it and
    // the limit stays the parent's edge.
    int right = room.right() + 1;
    // A warning stays until it is closed: it must not sit on what the user works with.
    if (m_type == 2 && !m_keepClear.isEmpty() && wanted.intersects(m_keepClear) &&
        m_keepClear.left() >= wanted.width())
        right = qMin(right, m_keepClear.left());
    // qBound needs a lower limit that is not above the upper one; qMax sees to that when the
    // parent is smaller than the bubble, which then starts at the left or top edge.
    placed.moveLeft(qBound(room.left(), wanted.left(), qMax(room.left(), right - wanted.width())));
    placed.moveTop(qBound(room.top(), wanted.top(), qMax(room.top(), room.bottom() + 1 - wanted.height())));
    return placed;
}

void QVHealthAlertView::placeInParent()
{
    const QRect placed = placedGeometry();
    if (parentWidget())
        setGeometry(placed);
    else
        resize(placed.size());
    // The arrow keeps pointing at startX when the bubble was moved in.
    const QRect wanted =
        qvFlipped(m_frame, parentWidget() ? parentWidget()->height() : m_frame.height()).toAlignedRect();
    QRectF arrow = m_arrowFrame;
    // A bubble moved 80 to the left gets its arrow 80 further right, but not beyond its own right
    // edge.
    arrow.moveLeft(
        qBound(0.0, arrow.x() + wanted.x() - placed.x(), qMax(0.0, m_frame.width() - arrow.width())));
    placeUp(m_bodyView, m_bodyFrame, m_frame.height());
    placeUp(m_arrowImageView, arrow, m_frame.height());
}

void QVHealthAlertView::applyFrames()
{
    placeInParent();
    // These two lie in the body, so they flip against its height and stay put when only the bubble
    // moves.
    placeUp(m_alertLabel, m_labelFrame, m_bodyFrame.height());
    placeUp(m_closeBtn, m_closeFrame, m_bodyFrame.height());
}

bool QVHealthAlertView::event(QEvent *event)
{
    // A bubble added to a parent takes its y-up frame there.
    if (event->type() == QEvent::ParentChange && parentWidget())
        placeInParent();
    return QWidget::event(event);
}

// The limits belong to the lower step: 100 still reads as smooth and 200 as fair; 0 or less leaves
// the bare heading.
void QVLAGAlertView::setLAG(qint64 lag)
{
    m_LAG = lag;
    const QString network = u"网络："_s;
    if (lag <= 0)
        setInformationText(network);
    else if (lag <= 100)
        setInformationText(u"%1流畅"_s.arg(network));
    else if (lag <= 200)
        setInformationText(u"%1一般"_s.arg(network));
    else
        setInformationText(u"%1拥堵"_s.arg(network));
}

QString QVLAGAlertView::adviceText() const
{
    return u"当前网络延迟过大,建议①切换网络、②降低摄像头分辨率、③关闭摄像头"_s;
}

void QVLAGAlertView::startQuietPeriod(QVApp &app)
{
    app.setLAGThan200MSDate(QDateTime::currentDateTime());
}

void QVCPUUsageAlertView::setCpuUsage(double usage)
{
    m_cpuUsage = usage;
    setInformationText(u"CPU占用率%1%"_s.arg(usage, 0, 'f', 0));
}

QString QVCPUUsageAlertView::adviceText() const
{
    return u"当前CPU占用过高，为保证上课效果，请关闭其他活 动软件，减少电脑CPU占用率"_s;
}

void QVCPUUsageAlertView::startQuietPeriod(QVApp &app)
{
    // Only the CPU date is written, so closing this warning does not silence the delay's.
    app.setCPUThan80TimeDate(QDateTime::currentDateTime());
}
