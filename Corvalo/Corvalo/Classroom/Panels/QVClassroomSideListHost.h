// The side list's tabs (chat, members online, raised hands) over the host of the side list
// panel that the chat panels fill (QVClassroomViewController::setSideList).
#pragma once

#include <QWidget>

class QStackedLayout;
class QVLabeButton;

class QVClassroomSideListHostDelegate
{
public:
    virtual ~QVClassroomSideListHostDelegate() = default;
    // Main thread: a tab was chosen; 0 chat, 1 online, 2 raised hands (its tag minus 500).
    virtual void sideListChosen(qint64 listType) = 0;
};

// Main thread.
class QVClassroomSideListHost final : public QWidget
{
    Q_OBJECT

public:
    explicit QVClassroomSideListHost(QWidget *parent = nullptr);

    void setDelegate(QVClassroomSideListHostDelegate *delegate) { m_delegate = delegate; }
    // The panel below the tabs; the host owns it from now on and drops the one before.
    void setPanel(QWidget *panel);
    QWidget *panel() const { return m_panel; }
    // Hidden for a panel that draws its own tabs.
    void setTabsVisible(bool visible);

    // Tags 500, 501, 502.
    QVLabeButton *discussButton() const { return m_discussButton; }
    QVLabeButton *onlineButton() const { return m_onlineButton; }
    QVLabeButton *raiseHand() const { return m_raiseHand; }
    void selectList(qint64 listType);

private:
    QVClassroomSideListHostDelegate *m_delegate = nullptr;
    QVLabeButton *m_discussButton;
    QVLabeButton *m_onlineButton;
    QVLabeButton *m_raiseHand;
    QWidget *m_tabs;
    QStackedLayout *m_stack;
    QWidget *m_panel = nullptr;
};
