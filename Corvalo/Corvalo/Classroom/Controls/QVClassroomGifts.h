// A student's flower for the teacher (command 30). The first gift on this machine asks for
// confirmation in a pop-over at the gift button ("FirstSendGiftArr" remembers who confirmed);
// the price and gift type come from the first entry of "giftWorthConfigList".
#pragma once

#include <QDateTime>
#include <QObject>

#include <chrono>

class QSettings;
class QVApp;
class QVClassroomMessaging;

// Main thread: the gift button and its pop-over as the gift logic drives them.
class QVGiftButtonView
{
public:
    virtual ~QVGiftButtonView() = default;
    // "送花" or "送花选中".
    virtual void setGiftImage(const QString &name) = 0;
    virtual void setGiftActionEnabled(bool enabled) = 0;
    virtual void showGiftPopover(qint64 price) = 0;
    virtual void closeGiftPopover() = 0;
};

// The gift's timings, in units of `second` so that tests scale them together.
struct QVGiftTimings
{
    std::chrono::milliseconds second{1000};
};

// Main thread.
class QVClassroomGifts final : public QObject
{
    Q_OBJECT

public:
    QVClassroomGifts(QVApp &app, QVClassroomMessaging &im, QVGiftButtonView &view, QVGiftTimings timings = {},
                     QObject *parent = nullptr);

    // The gift button's action.
    void sendGiftAction();
    // The pop-over is about to close (a click elsewhere); it may.
    bool popoverShouldClose();
    // Confirmed in the pop-over.
    void sureSendGift();
    // One flower to the teacher; the button rests for five seconds.
    void sendGift();

    // The first config entry's "giftType" and "goldCoinNum"; a missing, empty or zero value is 10.
    static qint64 giftType(QSettings &defaults);
    static qint64 price(QSettings &defaults);
    // Whole `second`s from `date` to now, cut toward zero.
    qint64 intervalSinceNow(const QDateTime &date) const;

private:
    QVApp &m_app;
    QVClassroomMessaging &m_im;
    QVGiftButtonView &m_view;
    QVGiftTimings m_timings;
    QDateTime m_clickDate;
};
