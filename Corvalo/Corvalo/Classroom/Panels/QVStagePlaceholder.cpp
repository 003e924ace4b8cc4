/*
 * Stands in for the stage with one centred text and a plain video area that can cover it. The
 * setters store the live state, courseware type and models, then call redraw, which picks the text
 * from all of them together. They can therefore come in any order, and the last redraw is always
 * right for the stored values. Playback only sets a flag and loads no stream.
 */
#include "QVStagePlaceholder.h"

#include "Corvalo/Messages/PPTModel.h"

#include <QLabel>
#include <QResizeEvent>

using namespace Qt::StringLiterals;

QVStagePlaceholder::QVStagePlaceholder(QWidget *parent)
    : QWidget(parent), m_label(new QLabel(this)), m_backgroundView(new QWidget(this)),
      m_preview(new QWidget(m_backgroundView))
{
    setAutoFillBackground(true);
    QPalette background = palette();
    background.setColor(QPalette::Window, Qt::white);
    setPalette(background);
    m_label->setAlignment(Qt::AlignCenter);
    QPalette text = m_label->palette();
    text.setColor(QPalette::WindowText, QColor(0x88, 0x88, 0x88));
    m_label->setPalette(text);
    QFont font = m_label->font();
    font.setPixelSize(16);
    m_label->setFont(font);
    m_backgroundView->setAutoFillBackground(true);
    QPalette video = m_backgroundView->palette();
    video.setColor(QPalette::Window, QColor(0xD5, 0xD9, 0xE0));
    m_backgroundView->setPalette(video);
    // Created after the label, this view lies above it and would cover the text if it were not
    // hidden.
    m_backgroundView->hide();
    redraw();
}

QVStagePlaceholder::~QVStagePlaceholder() = default;

void QVStagePlaceholder::setState(qint64 liveState)
{
    m_state = liveState;
    redraw();
}

void QVStagePlaceholder::showCourseware()
{
    // The text needs no redraw here, as the setters keep it current even while it is covered.
    m_backgroundView->hide();
}

void QVStagePlaceholder::showCoursewareWithType(qint64 type)
{
    m_type = type;
    redraw();
}

void QVStagePlaceholder::changeType(qint64 type)
{
    m_type = type;
    redraw();
}

void QVStagePlaceholder::abnormal() {}

void QVStagePlaceholder::play()
{
    m_playing = true;
}

void QVStagePlaceholder::stopPlay()
{
    m_playing = false;
}

// The live state is left alone. If it is still 2, clearing the models and type brings back the
// prompt to upload courseware.
void QVStagePlaceholder::finishClass()
{
    m_pptModel = nullptr;
    m_coursewareModel = nullptr;
    m_type = 0;
    redraw();
}

void QVStagePlaceholder::setPptModel(const std::shared_ptr<PPTModel> &model)
{
    m_pptModel = model;
    redraw();
}

void QVStagePlaceholder::setCoursewareModel(const std::shared_ptr<PPTModel> &model)
{
    m_coursewareModel = model;
    redraw();
}

void QVStagePlaceholder::changeMediaScene(qint64) {}

QString QVStagePlaceholder::text() const
{
    return m_label->text();
}

void QVStagePlaceholder::redraw()
{
    // The state is tested first, so courseware has no effect on the text unless the state is 2.
    // Any pptModel then blanks the text, but a coursewareModel does so only with a non-empty ID.
    // With neither, type 2 says that nothing has been chosen yet, and type 0 or 1 asks for an
    // upload.
    if (m_state != 2)
        m_label->setText(u"即将上课"_s);
    else if (m_pptModel || (m_coursewareModel && !m_coursewareModel->coursewareID.isEmpty()))
        m_label->setText(QString());
    else
        m_label->setText(m_type >= 2 ? u"还未选择课件哦"_s : u"点击左上角课件面板上传/添加课件吧~"_s);
}

void QVStagePlaceholder::resizeEvent(QResizeEvent *event)
{
    m_label->setGeometry(rect());
    m_backgroundView->setGeometry(rect());
    // Set after the background view, because it takes its size from that view's new rectangle.
    m_preview->setGeometry(m_backgroundView->rect());
    QWidget::resizeEvent(event);
}
