/*
 * Looks up a classroom by the code the user typed and holds what the answer brought. A non-blank
 * text sends one request at a time; a positive answer stores the code and name and writes the
 * launch parameters into the app, a negative one clears both texts. Either answer has the delegate
 * show the panel and starts the timer that removes it. The code and name outlive the panel, since
 * only the next answer changes them.
 */
#include "Corvalo/Login/QVClassroomSearch.h"

#include "Corvalo/QVAppManager/QVApp/QVApp.h"
#include "Corvalo/QVAppManager/QVNetwork/QVNetwork.h"
#include "Foundation/NSNumber/NSNumber+WJCommon.h"
#include "Foundation/NSString/NSString+WJCommon.h"
#include "QVLog.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>

using namespace Qt::StringLiterals;

QVClassroomSearch::QVClassroomSearch(QVClassroomSearchDelegate &delegate, QVApp &app, QObject *parent)
    : QObject(parent), m_delegate(delegate), m_app(app)
{
    // Starting the running timer again restarts its interval, so a panel refreshed by a second
    // answer gets its full time.
    m_timer.setSingleShot(true);
    m_timer.setInterval(std::chrono::seconds(5));
    connect(&m_timer, &QTimer::timeout, this, [this] { m_delegate.removeSearchResult(); });
}

bool QVClassroomSearch::search(const QString &text)
{
    // The blank test comes before the busy test, so blank text returns true even while a search
    // runs. Trimming serves this test only: the request gets the text as typed.
    if (WJ::wj_isEmpty(text.trimmed()))
        return true;
    if (m_isSearching)
        return false;
    m_isSearching = true;
    m_delegate.setSearchIndicatorVisible(true);
    // The answer may come after this object is gone; the guarded pointer is null then and the
    // blocks do nothing.
    const QPointer<QVClassroomSearch> self(this);
    QVNetwork::searchClassroomFromCode(
        text,
        [self](const QJsonValue &answer) {
            if (self)
                self->answered(answer);
        },
        [self](const QVNetworkError &) {
            if (!self)
                return;
            self->m_isSearching = false;
            self->m_delegate.setSearchIndicatorVisible(false);
        });
    return true;
}

void QVClassroomSearch::answered(const QJsonValue &answer)
{
    m_isSearching = false;
    m_delegate.setSearchIndicatorVisible(false);
    const QJsonObject result = answer.toObject();
    // toBool() and toObject() turn a missing or mistyped value into false or an empty object, so a
    // malformed answer counts as not found.
    if (result.value(u"state"_s).toBool()) {
        const QJsonObject channel = result.value(u"objData"_s).toObject().value(u"channel"_s).toObject();
        // Going through a variant accepts a number as well as a string: 1234 and "1234" both give
        // the text 1234.
        m_classroomCode = channel.value(u"classRoomCode"_s).toVariant().toString();
        m_classroomName = channel.value(u"name"_s).toString();
        if (m_classroomName.isEmpty())
            m_classroomName = channel.value(u"classContent"_s).toString();
        // The classroom window's gifts read the prices from here.
        m_app.userDefaults().setValue(u"giftWorthConfigList"_s,
                                      channel.value(u"giftWorthConfigList"_s).toVariant());

        const auto user = m_app.userInfo();
        const QJsonObject launch{
            {u"channelID"_s,
             QJsonValue::fromVariant(WJ::wj_numberWithString(channel.value(u"id"_s).toVariant().toString()))},
            {u"token"_s, user ? user->password : QString()},
            {u"userRole"_s, QJsonValue::fromVariant(WJ::wj_numberWithString(m_app.userRole()))}};
        m_app.setNetworkStartupParameters(
            QString::fromUtf8(QJsonDocument(launch).toJson(QJsonDocument::Compact)));
        m_app.handleLoginAuthJSON();
    } else {
        m_classroomCode.clear();
        m_classroomName.clear();
    }
    // The code and name must be settled by now, because the delegate fills the panel from them.
    m_delegate.showSearchResult();
    m_timer.start();
}

void QVClassroomSearch::textDidChange(const QString &text)
{
    // With 1234 found, typing 12345 removes the panel. After a search that found nothing the code
    // is empty, and the panel waits for the timer.
    if (!m_classroomCode.isEmpty() && text != m_classroomCode)
        m_delegate.removeSearchResult();
}

void QVClassroomSearch::intoClassroom()
{
    QVLogInfo("从 \"搜索教室\" 进入教室");
    QVNetwork::layingEggs(u"教室搜索-进入教室"_s);
    // Stopped so that the timeout does not ask for the removal a second time.
    m_timer.stop();
    m_delegate.removeSearchResult();
}
