/*
 * Shows three tab buttons above a stack that holds one replaceable panel. A click first moves the
 * highlight and then tells the delegate which list was chosen. The host never changes the panel's
 * content itself.
 */
#include "QVClassroomSideListHost.h"

#include "Corvalo/CustomView/QVLabeButton/QVLabeButton.h"

#include <QHBoxLayout>
#include <QStackedLayout>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

QVClassroomSideListHost::QVClassroomSideListHost(QWidget *parent)
    : QWidget(parent), m_discussButton(new QVLabeButton(u"讨论"_s, this)),
      m_onlineButton(new QVLabeButton(this)), m_raiseHand(new QVLabeButton(this)), m_tabs(new QWidget(this)),
      m_stack(new QStackedLayout)
{
    auto *tabs = new QHBoxLayout(m_tabs);
    tabs->setContentsMargins(0, 0, 0, 0);
    QVLabeButton *const buttons[] = {m_discussButton, m_onlineButton, m_raiseHand};
    for (qint64 index = 0; index < 3; ++index) {
        QVLabeButton *button = buttons[index];
        // The buttons are constructed before m_tabs, so they start as children of the host and
        // move here.
        button->setParent(m_tabs);
        button->setProperty("tag", 500 + index);
        tabs->addWidget(button);
        connect(button, &QVLabeButton::clicked, this, [this, index] {
            selectList(index);
            if (m_delegate)
                m_delegate->sideListChosen(index);
        });
    }
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_tabs);
    layout->addLayout(m_stack, 1);
    // An empty widget fills the stack until a real panel is installed.
    setPanel(new QWidget);
    selectList(0);
}

void QVClassroomSideListHost::setPanel(QWidget *panel)
{
    if (m_panel) {
        m_stack->removeWidget(m_panel);
        // Deletion waits for the event loop, so a panel can be replaced from within its own event
        // handler. A null panel leaves the stack empty.
        m_panel->deleteLater();
    }
    m_panel = panel;
    if (panel)
        m_stack->addWidget(panel);
}

void QVClassroomSideListHost::setTabsVisible(bool visible)
{
    m_tabs->setVisible(visible);
}

// Only moves the highlight, without calling the delegate. A value outside 0 to 2 leaves no tab
// selected.
void QVClassroomSideListHost::selectList(qint64 listType)
{
    m_discussButton->setIsSelect(listType == 0);
    m_onlineButton->setIsSelect(listType == 1);
    m_raiseHand->setIsSelect(listType == 2);
}
