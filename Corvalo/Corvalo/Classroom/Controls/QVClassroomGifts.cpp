/*
 * Sends the flower and decides whether the user is asked first. sendGiftAction() looks up the
 * user's openID in a stored list: a known one goes straight to sendGift(), an unknown one gets the
 * pop-over, from which sureSendGift() sends and stores the openID. Picture, pop-over and enabled
 * state are driven through QVGiftButtonView, partly by single-shot timers.
 */
#include "QVClassroomGifts.h"

#include "Corvalo/Classroom/Services/QVClassroomServices.h"
#include "Corvalo/QVAppManager/QVApp/QVApp.h"

#include <QJsonObject>
#include <QSettings>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace {

const QString kFirstSendGiftArr = u"FirstSendGiftArr"_s;

// The first entry may be a QVariantMap or a QJsonObject. Text that is no number converts to 0 and
// so ends as 10, like a missing key.
qint64 firstEntryValue(QSettings &defaults, const QString &key)
{
    const QVariantList list = defaults.value(u"giftWorthConfigList"_s).toList();
    if (list.isEmpty())
        return 10;
    const QVariant entry = list.first();
    const QVariant value = entry.typeId() == QMetaType::QVariantMap
                               ? entry.toMap().value(key)
                               : entry.toJsonObject().value(key).toVariant();
    const qint64 number = value.toLongLong();
    return number == 0 ? 10 : number;
}

} // namespace

QVClassroomGifts::QVClassroomGifts(QVApp &app, QVClassroomMessaging &im, QVGiftButtonView &view,
                                   QVGiftTimings timings, QObject *parent)
    : QObject(parent), m_app(app), m_im(im), m_view(view), m_timings(timings)
{}

qint64 QVClassroomGifts::giftType(QSettings &defaults)
{
    return firstEntryValue(defaults, u"giftType"_s);
}

qint64 QVClassroomGifts::price(QSettings &defaults)
{
    return firstEntryValue(defaults, u"goldCoinNum"_s);
}

qint64 QVClassroomGifts::intervalSinceNow(const QDateTime &date) const
{
    return date.msecsTo(QDateTime::currentDateTime()) / m_timings.second.count();
}

void QVClassroomGifts::sendGiftAction()
{
    m_view.setGiftImage(u"送花选中"_s);
    const QStringList confirmed = m_app.userDefaults().value(kFirstSendGiftArr).toStringList();
    if (confirmed.contains(m_app.openID())) {
        sendGift();
        return;
    }
    m_clickDate = QDateTime::currentDateTime();
    m_view.showGiftPopover(price(m_app.userDefaults()));
    // Each click moves the date, so the pop-over closes three seconds after the last one.
    QTimer::singleShot(m_timings.second * 3, this, [this] {
        // With clicks at 0 s and 1 s, the first timer measures 2000 / 1000 = 2 and does nothing.
        // Confirming doesn't cancel the timer, so closeGiftPopover() can be called for a pop-over
        // that is already closed.
        if (intervalSinceNow(m_clickDate) > 2) {
            m_view.setGiftImage(u"送花"_s);
            m_view.closeGiftPopover();
        }
    });
}

bool QVClassroomGifts::popoverShouldClose()
{
    m_view.setGiftImage(u"送花"_s);
    return true;
}

void QVClassroomGifts::sureSendGift()
{
    m_view.closeGiftPopover();
    sendGift();
    QStringList confirmed = m_app.userDefaults().value(kFirstSendGiftArr).toStringList();
    // The list is kept per openID, so another account on this machine is still asked; the check
    // keeps duplicates out.
    if (!confirmed.contains(m_app.openID())) {
        confirmed.append(m_app.openID());
        m_app.userDefaults().setValue(kFirstSendGiftArr, confirmed);
    }
}

void QVClassroomGifts::sendGift()
{
    const auto channel = m_app.channelInfo();
    // Without a channel or anchor the target stays empty and the command is still sent.
    const QString teacher = channel && channel->anchor ? channel->anchor->openId : QString();
    const auto user = m_app.userInfo();
    const QJsonObject extras{{u"giftType"_s, giftType(m_app.userDefaults())},
                             {u"num"_s, 1},
                             {u"isFree"_s, 0},
                             {u"senderName"_s, user ? user->realName() : QString()}};
    m_im.sendClassroomCMD(30, teacher, {}, extras);
    m_view.setGiftActionEnabled(false);
    // Neither caller puts the picture back, so this timer does, after 200 ms with the default
    // unit.
    QTimer::singleShot(m_timings.second / 5, this, [this] { m_view.setGiftImage(u"送花"_s); });
    QTimer::singleShot(m_timings.second * 5, this, [this] { m_view.setGiftActionEnabled(true); });
}
