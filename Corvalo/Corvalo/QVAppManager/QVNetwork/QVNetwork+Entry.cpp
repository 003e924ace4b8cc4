// Classroom entry requests: authorisation, the channel, the member lists, profiles, the search,
// the grouped entry requests and the session refresh.
#include "QVNetwork.h"

#include "Corvalo/Models/QVChannelModel.h"
#include "Corvalo/Models/QVChannelUserModel.h"
#include "Corvalo/Models/QVUserInfoModel.h"
#include "Corvalo/QVAppManager/QVApp/QVApp.h"
#include "Corvalo/QVAppManager/QVNetwork/QVNetworkPrivate.h"
#include "Foundation/NSString/NSString+WJCommon.h"
#include "Platform/Foundation/DispatchGroup.h"
#include "Platform/Foundation/GlobalQueue.h"
#include "QVLog.h"

#include <QCoreApplication>
#include <QJsonArray>

using namespace Qt::StringLiterals;
using P = QVNetworkPrivate;

namespace {

// The two fields that identify the session in the classroom reads. The openID is passed in, while
// the sessionID is taken from the app at the moment of the call, so build this when the request is
// about to be sent.
QVParameters sessionParameters(const QString &openID)
{
    QVParameters parameters;
    parameters.set(u"openID"_s, openID);
    parameters.set(u"sessionID"_s, P::app().sessionID());
    return parameters;
}

// A GET of the classroom API with the usual log lines.
void classroomRead(const QString &label, const QStringList &segments, const QVParameters &parameters,
                   QVSuccessBlock success, QVFailureBlock failure)
{
    // The address is built before the blocks are wrapped because both wrappers need it for their
    // log lines. The caller's blocks are moved into them and must not be used here afterwards.
    const QString address = P::classroomAddress(segments);
    QVNetwork::GET(address, parameters, P::loggedSuccess(label, address, std::move(success)),
                   P::loggedFailure(label, address, parameters, std::move(failure)));
}

// The channel's list read under path, all on the main thread.
void channelList(const QString &label, const QString &path, QVSuccessBlock success, QVFailureBlock failure)
{
    // The channel id and session are read inside the main-thread block, so the request uses the
    // values current when it runs and not those at the time of the call.
    P::onMain([=] {
        classroomRead(label, {u"channel"_s, path, P::escapedSegment(P::app().channelID())},
                      sessionParameters(P::app().openID()), success, failure);
    });
}

// Stricter than checking for a refusal: a missing state, a state that is not a boolean, or an
// answer that is not an object all count as not granted.
bool isGranted(const QJsonValue &answer)
{
    return answer.isObject() && answer.toObject().value(u"state"_s).toBool();
}

// Every missing or mistyped level collapses to an empty object, so callers can read fields from
// the result without further checks.
QJsonObject objData(const QJsonValue &answer)
{
    return answer.toObject().value(u"objData"_s).toObject();
}

// Replaces list with the members of a granted answer, in order; a refusal keeps it.
void refill(const QJsonValue &answer, QVMemberList &list, void (QVApp::*add)(const QVMember &), bool speaking)
{
    if (!isGranted(answer))
        return;
    QVApp &app = P::app();
    // Cleared only after the grant check. A granted answer whose users field is absent or empty
    // therefore leaves the list empty, while a refusal leaves the previous members in place.
    list.removeAll();
    const QString ownOpenID = app.openID();
    for (const QJsonValue &record : objData(answer).value(u"users"_s).toArray()) {
        QVMember member = QVChannelUserModel::fromJson(record.toObject());
        // A record that yields no model is skipped, and the rest of the list is still added.
        if (!member)
            continue;
        // Finding the user's own openID among the speakers also updates the user's own speak type.
        // Only the speaker list passes speaking as true, so appearing in the live or hand-up list
        // does not touch it.
        if (speaking && member->openID == ownOpenID)
            app.setSpeakType(5);
        (app.*add)(member);
    }
}

} // namespace

// Posts the identifiers, token and role that authorise the user for the channel. All of them are
// read from the app inside the main-thread block, so they must be set before this is called. The
// answer is passed on whatever its state says; the caller has to check it.
void QVNetwork::loginAuthSuccess(QVSuccessBlock success, QVFailureBlock failure)
{
    P::onMain([=] {
        QVApp &app = P::app();
        QVParameters parameters;
        parameters.set(u"channelID"_s, app.channelID());
        parameters.set(u"openID"_s, app.openID());
        parameters.set(u"token"_s, app.token());
        parameters.set(u"sessionID"_s, app.sessionID());
        parameters.set(u"clientID"_s, app.clientID());
        parameters.set(u"userRole"_s, app.userRole());
        // Kept in a variable because both the success log and the failure wrapper report it.
        const QString address = P::classroomAddress({u"channelAuth"_s});
        POST(
            address, parameters,
            [=](const QJsonValue &answer) {
                QVLogDebug("登录鉴权：{}, 参数：{}, 结果：{}", address, P::logged(parameters),
                           P::logged(answer));
                if (success)
                    success(answer);
            },
            P::loggedFailure(u"登录鉴权"_s, address, parameters, failure));
    });
}

// Reads the current channel's record. The answer is delivered raw: turning it into a model and
// storing it is left to the caller, as networkRequestSuccess does.
void QVNetwork::getChannelInfoSuccess(QVSuccessBlock success, QVFailureBlock failure)
{
    P::onMain([=] {
        classroomRead(u"获取频道信息"_s, {u"channel"_s, P::escapedSegment(P::app().channelID())},
                      sessionParameters(P::app().openID()), success, failure);
    });
}

// This and the two list reads below differ only in label and path segment. They deliver the raw
// answer and do not change the app's lists; refill does that when networkRequestSuccess runs them.
void QVNetwork::getChannelLiveUsersListSuccess(QVSuccessBlock success, QVFailureBlock failure)
{
    channelList(u"获取在线用户列表"_s, u"liveUsers"_s, std::move(success), std::move(failure));
}

void QVNetwork::getChannelHandupUsersListSuccess(QVSuccessBlock success, QVFailureBlock failure)
{
    channelList(u"获取举手用户列表"_s, u"handupUsers"_s, std::move(success), std::move(failure));
}

void QVNetwork::getChannelSpeakUsersListSuccess(QVSuccessBlock success, QVFailureBlock failure)
{
    channelList(u"获取发言用户列表"_s, u"speakUsers"_s, std::move(success), std::move(failure));
}

// The openID argument picks whose profile is read and goes into the path, while the session fields
// in the query are those of the signed-in user. The two may differ.
void QVNetwork::getUserInfoWithOpenID(const QString &openID, QVSuccessBlock success, QVFailureBlock failure)
{
    P::onMain([=] {
        classroomRead(u"获取用户信息"_s, {u"channel"_s, u"user"_s, P::escapedSegment(openID)},
                      sessionParameters(P::app().openID()), success, failure);
    });
}

// Same split as getUserInfoWithOpenID: the path names the user asked about and the query names the
// user asking.
void QVNetwork::getChannelUserInfoWithOpenID(const QString &openID, QVSuccessBlock success,
                                             QVFailureBlock failure)
{
    P::onMain([=] {
        classroomRead(u"获取频道用户信息"_s, {u"channel"_s, u"channelUser"_s, P::escapedSegment(openID)},
                      sessionParameters(P::app().openID()), success, failure);
    });
}

// The channel is the argument and not the app's current one, so the state can be read for a
// channel that has not been entered.
void QVNetwork::getUserStateWithChannelID(const QString &channelID, QVSuccessBlock success,
                                          QVFailureBlock failure)
{
    P::onMain([=] {
        classroomRead(u"获取报到状态"_s, {u"channel"_s, u"userState"_s, P::escapedSegment(channelID)},
                      sessionParameters(P::app().openID()), success, failure);
    });
}

void QVNetwork::searchClassroomFromCode(const QString &code, QVSuccessBlock success, QVFailureBlock failure)
{
    // An empty code ends here with neither block called and no request made.
    if (WJ::wj_isEmpty(code))
        return;
    P::onMain([=] {
        QVParameters parameters;
        // The search sends the clientID in place of the sessionID, which is why it does not use
        // sessionParameters.
        parameters.set(u"openID"_s, P::app().openID());
        parameters.set(u"clientID"_s, P::app().clientID());
        // The fixed part of the path is one segment with its slashes intact, while the typed code
        // goes through escapedSegment because it comes from the user.
        classroomRead(u"搜索教室"_s, {u"app/channel/channelDetail"_s, P::escapedSegment(code)}, parameters,
                      success, failure);
    });
}

// Runs the five entry requests side by side and calls completion once after the last has ended.
// Each request has to call leave exactly once on every path: a missed call would keep completion
// from ever running, and a second one would unbalance the group. Results are stored in the app,
// not passed to completion.
void QVNetwork::networkRequestSuccess(std::function<void(const QString &)> completion)
{
    dispatchToGlobalQueue([completion] {
        const std::shared_ptr<DispatchGroup> group = DispatchGroup::create();
        const auto member = [group](std::function<void(std::function<void()> leave)> start) {
            // Entered before the work is queued. If enter moved into the queued block, notify
            // could find the group empty and fire before the requests had begun.
            group->enter();
            dispatchToGlobalQueue([group, start] { start([group] { group->leave(); }); });
        };

        member([](std::function<void()> leave) {
            getUserInfoWithOpenID(
                P::app().openID(),
                [leave](const QJsonValue &answer) {
                    // A refused profile leaves the stored user info as it was. The group is left
                    // either way, after the store, so completion sees the new value.
                    if (isGranted(answer))
                        P::app().setUserInfo(QVUserInfoModel::fromJson(objData(answer)));
                    leave();
                },
                [leave](const QVNetworkError &) { leave(); });
        });
        member([](std::function<void()> leave) {
            getChannelInfoSuccess(
                [leave](const QJsonValue &answer) {
                    // This member has up to two requests in sequence and stays in the group until
                    // the last of them ends. Each early exit therefore leaves the group before
                    // returning.
                    if (!isGranted(answer)) {
                        leave();
                        return;
                    }
                    const auto channel = QVChannelModel::fromJson(objData(answer));
                    P::app().setChannelInfo(channel);
                    // No stream address is fetched without a channel model or when liveType is 1.
                    // With any other liveType the leave is handed on to the nested request, and
                    // must not be called here as well.
                    if (!channel || channel->liveType == 1) {
                        leave();
                        return;
                    }
                    getStreamUrlWithType(
                        0,
                        [leave](const QJsonValue &stream) {
                            // Read as text from objData; a granted answer without that field
                            // stores an empty string.
                            if (isGranted(stream))
                                P::app().setBroadcastStreamUrl(
                                    objData(stream).value(u"broadcastStreamUrl"_s).toString());
                            leave();
                        },
                        [leave](const QVNetworkError &) { leave(); });
                },
                [leave](const QVNetworkError &) { leave(); });
        });
        member([](std::function<void()> leave) {
            getChannelLiveUsersListSuccess(
                [leave](const QJsonValue &answer) {
                    refill(answer, P::app().liveUsers(), &QVApp::addLiveUsersWithModel, false);
                    leave();
                },
                [leave](const QVNetworkError &) { leave(); });
        });
        member([](std::function<void()> leave) {
            getChannelHandupUsersListSuccess(
                [leave](const QJsonValue &answer) {
                    refill(answer, P::app().handupUsers(), &QVApp::addHandupUsersWithModel, false);
                    leave();
                },
                [leave](const QVNetworkError &) { leave(); });
        });
        member([](std::function<void()> leave) {
            getChannelSpeakUsersListSuccess(
                [leave](const QJsonValue &answer) {
                    // The one call with speaking true, so this refill may also set the user's own
                    // speak type.
                    refill(answer, P::app().speakUsers(), &QVApp::addSpeakUsersWithModel, true);
                    leave();
                },
                [leave](const QVNetworkError &) { leave(); });
        });

        // Registered after all five members have entered, and delivered in the application
        // object's thread. The text is "OK" even if requests failed or were refused, so it signals
        // that everything has ended, not that everything succeeded.
        group->notify(QCoreApplication::instance(), [completion] {
            if (completion)
                completion(u"OK"_s);
        });
    });
}

// Sends the session fields plus the clientID to prolong the session. The outcome is only logged:
// there is no block, no retry and no change to the app's state, so a caller cannot learn from it
// that the session has lapsed.
void QVNetwork::autoRefreshUserSession()
{
    P::onMain([] {
        QVApp &app = P::app();
        QVParameters parameters = sessionParameters(app.openID());
        parameters.set(u"clientID"_s, app.clientID());
        GET(
            getURLKey(u"RefreshUserSession"_s).value_or(QString()), parameters,
            [](const QJsonValue &answer) {
                // A request that got through but was not granted is logged as a failure too, the
                // same as a transport error.
                if (isGranted(answer))
                    QVLogInfo("自动续期成功！");
                else
                    QVLogError("自动续期失败！");
            },
            [](const QVNetworkError &) { QVLogError("自动续期失败！"); });
    });
}
