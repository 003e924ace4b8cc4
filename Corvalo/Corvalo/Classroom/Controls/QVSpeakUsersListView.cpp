/*
 * Shows a window of up to three members out of a longer list and turns the slot buttons into
 * commands for the delegate. setModels() and the paging buttons change m_index, the list position
 * of the first slot, and then updateUI() recomputes the hint, the paging buttons and the slots
 * from it. Each QVSpeakUserView keeps the member it was last given and builds its commands from
 * that member's openID and banState.
 */
#include "QVSpeakUsersListView.h"

#include "Corvalo/CustomView/Common/QVPictures.h"
#include "Corvalo/CustomView/Decorative/QVRoundImageView.h"
#include "Corvalo/QVAppManager/QVApp/QVApp.h"
#include "UIKit/NSTextField/NSTextField+WJCommon.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMovie>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {
constexpr int kMicSide = 16;
}

QVSpeakUserView::QVSpeakUserView(QVApp &app, QVImageLoader &loader, QWidget *parent)
    : QWidget(parent), m_app(app), m_loader(loader), m_avatar(new QVRoundImageView(this)),
      m_name(new QLabel(this)), m_micState(new QLabel(this)), m_micButton(new QPushButton(this)),
      m_downMIC(new QPushButton(u"下麦"_s, this)),
      m_micOpenMovie(QVControl::movieNamed(u"学员上麦Gif"_s, this))
{
    m_micOpenMovie->setScaledSize({kMicSide, kMicSide});
    m_avatar->setFixedSize(44, 44);
    m_avatar->awakeFromUi();
    m_name->setAlignment(Qt::AlignCenter);
    m_micState->setAlignment(Qt::AlignCenter);
    m_micButton->setFlat(true);
    m_micButton->setFixedSize(28, 20);
    m_downMIC->setFixedSize(40, 20);
    auto *controls = new QHBoxLayout;
    controls->setContentsMargins(0, 0, 0, 0);
    controls->addWidget(m_micButton);
    controls->addWidget(m_downMIC);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->setSpacing(2);
    layout->addWidget(m_avatar, 0, Qt::AlignHCenter);
    layout->addWidget(m_name);
    layout->addWidget(m_micState);
    layout->addLayout(controls);
    connect(m_micButton, &QPushButton::clicked, this, [this] { micAction(); });
    connect(m_downMIC, &QPushButton::clicked, this, [this] { downMICAction(); });
}

// A null model is stored but leaves the widgets as they were; the list hides such a slot, and its
// actions send nothing.
void QVSpeakUserView::setModel(const QVMember &model)
{
    m_model = model;
    if (!model)
        return;
    const bool teacher = m_app.userRole() == u"1"_s;
    m_downMIC->setVisible(teacher);
    m_micButton->setVisible(teacher);
    m_avatar->setImageWithURL(QUrl(model->avatar), QVControl::imageNamed(u"头像_圆形"_s).toImage(), m_loader);
    m_name->setText(model->realName());
    QString image;
    // A ban takes precedence over micState: banState 1 with micState 1 shows the banned picture,
    // not the animation.
    if (model->banState == 1)
        image = u"学员被禁麦"_s;
    else if (model->banState == 2 && model->micState == 2)
        image = u"学员麦克关"_s;
    else if (model->banState == 2 && model->micState == 1)
        image = u"学员上麦Gif"_s;
    if (image.isEmpty())
        return;
    m_micStateImage = image;
    if (image == u"学员上麦Gif"_s) {
        // One movie serves the slot for its whole life; it is stopped below while a still picture
        // is shown, so it doesn't run unseen.
        m_micState->setMovie(m_micOpenMovie);
        m_micOpenMovie->start();
    } else {
        m_micOpenMovie->stop();
        m_micState->setPixmap(QVControl::imageNamed(image, {kMicSide, kMicSide}));
    }
    // Uses the same banState test as micAction(), so the caption matches the command the click
    // sends.
    m_micButton->setText(model->banState == 1 ? u"解禁"_s : u"禁麦"_s);
}

void QVSpeakUserView::micAction()
{
    if (!m_model || m_app.userRole() != u"1"_s || !m_delegate)
        return;
    // 13 lifts the ban of a banned member, 12 bans the others. The state is read from the member
    // at the time of the click; nothing is changed here.
    m_delegate->speakUserCommand(m_model->banState == 1 ? 13 : 12, m_model->openID);
}

void QVSpeakUserView::downMICAction()
{
    if (m_model && m_delegate)
        m_delegate->speakUserCommand(9, m_model->openID);
}

QVSpeakUsersListView::QVSpeakUsersListView(QVApp &app, QVImageLoader &loader, QWidget *parent)
    : QWidget(parent), m_title(new QLabel(this)), m_leftButton(new QPushButton(u"‹"_s, this)),
      m_rightButton(new QPushButton(u"›"_s, this))
{
    m_leftButton->hide();
    m_rightButton->hide();
    m_title->setAlignment(Qt::AlignCenter);
    m_title->setWordWrap(true);
    m_title->setMaximumWidth(220);
    QFont font = m_title->font();
    font.setPixelSize(14);
    m_title->setFont(font);
    WJ::setTextColor(m_title, QColor(0x88, 0x88, 0x88));
    // The hint is not added to the layout below; resizeEvent() places it over the area the slots
    // use.
    m_title->setText(defaultText());
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_leftButton);
    // The slots are added between the two paging buttons to get the left-to-right order. They stay
    // hidden until updateUI() has a member for them.
    for (auto &slot : m_users) {
        slot = new QVSpeakUserView(app, loader, this);
        slot->hide();
        layout->addWidget(slot, 1);
    }
    layout->addWidget(m_rightButton);
    for (QPushButton *button : {m_leftButton, m_rightButton})
        button->setFixedWidth(20);
    connect(m_leftButton, &QPushButton::clicked, this, [this] { leftAction(); });
    connect(m_rightButton, &QPushButton::clicked, this, [this] { rightAction(); });
}

QString QVSpeakUsersListView::defaultText()
{
    return u"发言的同学，会显示在这里赶紧举手，准备发言吧"_s;
}

// The list keeps no delegate of its own; the slots call it directly.
void QVSpeakUsersListView::setDelegate(QVSpeakUsersListDelegate *delegate)
{
    for (QVSpeakUserView *slot : m_users)
        slot->setDelegate(delegate);
}

void QVSpeakUsersListView::setModels(const QVMemberList &list)
{
    setModels(list.snapshot());
}

void QVSpeakUsersListView::setModels(const QList<QVMember> &models)
{
    // Must run before m_count is overwritten, as it compares with the previous size. With five
    // members and index 2, a list of four gives index 1, so the slots show positions 1 to 3.
    if (models.size() < m_count)
        less();
    m_count = models.size();
    m_models = models;
    updateUI();
}

void QVSpeakUsersListView::less()
{
    m_index = qMax<qint64>(m_index - 1, 0);
}

void QVSpeakUsersListView::add()
{
    ++m_index;
    // On an empty list this gives -1, which updateUI() sets back to 0.
    if (m_index >= m_count)
        m_index = m_count - 1;
}

void QVSpeakUsersListView::leftAction()
{
    less();
    updateUI();
}

void QVSpeakUsersListView::rightAction()
{
    add();
    updateUI();
}

void QVSpeakUsersListView::updateUI()
{
    m_title->setVisible(m_models.isEmpty());
    if (m_models.isEmpty())
        m_title->setText(defaultText());
    const qint64 total = m_models.size();
    if (total > 3) {
        // Left appears once something lies before the window, right while something lies after it.
        // With five members, right is shown at index 0 and 1 (5 - 1 = 4) and hidden at 2 (5 - 2 =
        // 3), where the slots hold positions 2 to 4.
        m_leftButton->setVisible(m_index >= 1);
        m_rightButton->setVisible(total - m_index >= 4);
    } else {
        // Three or fewer members fit at once, so the window returns to the start.
        m_index = 0;
        m_leftButton->hide();
        m_rightButton->hide();
    }
    for (int slot = 0; slot < 3; ++slot) {
        const qint64 at = m_index + slot;
        if (at >= 0 && at < total) {
            m_users[slot]->setModel(m_models.at(at));
            m_users[slot]->show();
        } else {
            // Clearing the model drops the slot's hold on a member that is no longer shown.
            m_users[slot]->setModel(nullptr);
            m_users[slot]->hide();
        }
    }
}

void QVSpeakUsersListView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The hint is centred horizontally, 10 points above the vertical centre.
    const int w = qMin(220, width());
    // heightForWidth() gives the height of the wrapped text; sizeHint() stands in when it gives no
    // positive value.
    const int h = m_title->heightForWidth(w) > 0 ? m_title->heightForWidth(w) : m_title->sizeHint().height();
    // In a view 300 by 100 with a hint 34 high, this places it at x 40 and y 50 - 10 - 17 = 23.
    m_title->setGeometry((width() - w) / 2, height() / 2 - 10 - h / 2, w, h);
}
