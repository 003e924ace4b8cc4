// The numbers that travel on the two classroom links, in one place: the message numbers (the "cmd"
// and frame type of outgoing messages, the "command" of incoming ones), the result codes under
// "code", the values of a few message fields, and the classroom commands (notifyType) with their two
// label sets. Plain constants: any thread.
#pragma once

#include <QStringView>
#include <QtGlobal>

#include <array>

namespace QVWire {

// Message numbers of both links.
enum Message : int {
    Login = 5,              // out; the whiteboard login carries it in the frame type alone
    LoginAnswer = 6,        // in; LoginAccepted lets the link join
    Join = 7,               // out: {"cmd": 7, "group_id": the channel}
    JoinAnswer = 8,         // in; Joined means the user is in the group
    MemberOnline = 9,       // in
    MemberOffline = 10,     // in
    Chat = 11,              // out and in: chat on the messaging link, whiteboard on the whiteboard link
    ChatDelivery = 12,      // in: a chat or whiteboard message was delivered (Delivered) or not
    Heartbeat = 13,         // out (body "0") and in
    Quit = 14,              // out
    ClassroomCommand = 101, // out and in
    CommandReceipt = 102,   // in: the receipt of a classroom command this client sent
    TestPaper = 103,        // out and in: quiz messages
    QuickAnswer = 104,      // in
};

// Result codes under "code".
enum Code : qint64 {
    Delivered = 10000,
    LoginAccepted = 10007,
    Joined = 10011,
};

// "msgType" of a chat-form message.
enum MsgType : qint64 {
    TextMsg = 0,
    ImageMsg = 1,
    EmojiMsg = 6,
    WhiteboardMsg = 11, // the whiteboard link's messages
};

// "chatType" of a chat-form message: every message goes to the whole group.
inline constexpr qint64 kGroupChat = 1;

// "cwtype" of courseware in command 20 and in whiteboard messages.
enum CoursewareType : qint64 {
    PageCourseware = 0,
    WebCourseware = 1,
};

// "ossType" of a whiteboard message's body.
enum OssType : qint64 {
    ClearedPage = -1, // with WHITE_BOARD_DRAW_MESSAGE: no page on show
    WebPage = 1,      // the board over web courseware
};

// The quiz step: "notifyType" of a quiz message (103).
enum QuizStep : qint64 {
    QuizPublish = 1,
    QuizAnswer = 2,
    QuizEnd = 3,
};

// The classroom commands: "notifyType" of message 101.
enum NotifyType : qint64 {
    LiveStart = 1,
    LiveEnd = 2,
    AllowHandsUp = 3,
    ForbidHandsUp = 4,
    RaiseHand = 5,
    LowerHand = 6,
    ClearHands = 7,
    GoOnMic = 8,
    GoOffMic = 9,
    OpenMic = 10,
    CloseMic = 11,
    BanMic = 12,
    UnbanMic = 13,
    SetLargeVideo = 14,
    SetSmallVideo = 15,
    ForcedOffline = 16,
    AccompanimentOn = 17,
    AccompanimentOff = 18,
    ChannelReport = 19,
    LoadCourseware = 20,
    CancelCourseware = 21,
    ExtensionNotice = 22,
    SwitchSpeakingMode = 23,
    OpenCamera = 24,
    CloseCamera = 25,
    BanCamera = 26,
    UnbanCamera = 27,
    InviteCamera = 28,
    ResetSpeaking = 29,
    GiveFlower = 30,
};

struct NotifyTypeEntry
{
    NotifyType type;
    QStringView label;     // notifyTypeString: the command's name in every log line about it
    QStringView logPhrase; // what the classroom logs when it handles the command; empty for none
};

// notifyType 1 to 30, in order.
inline constexpr std::array<NotifyTypeEntry, 30> kNotifyTypes{{
    {LiveStart, u"开启直播", u"直播开始"},
    {LiveEnd, u"关闭直播", u"直播结束"},
    {AllowHandsUp, u"允许举手", u"允许举手"},
    {ForbidHandsUp, u"禁止举手", u"禁止举手"},
    {RaiseHand, u"申请举手", u"申请举手"},
    {LowerHand, u"取消举手", u"取消举手"},
    {ClearHands, u"清空举手用户", u"清空举手用户"},
    {GoOnMic, u"上麦", u"上麦"},
    {GoOffMic, u"下麦", u"下麦"},
    {OpenMic, u"开麦", u"开麦"},
    {CloseMic, u"关麦", u"关麦"},
    {BanMic, u"禁麦克风", u"禁麦克风"},
    {UnbanMic, u"取消禁麦克风", u"取消禁麦克风"},
    {SetLargeVideo, u"设置视频大窗口", u"设置视频大窗口"},
    {SetSmallVideo, u"设置视频小窗口", u"设置视频小窗口"},
    {ForcedOffline, u"被迫下线", u"被迫下线"},
    {AccompanimentOn, u"开启伴奏", u"开启伴奏"},
    {AccompanimentOff, u"关闭伴奏", u"关闭伴奏"},
    {ChannelReport, u"频道报道", u"频道报道"},
    {LoadCourseware, u"加载课件", u"加载课件"},
    {CancelCourseware, u"取消课件", u"取消课件"},
    {ExtensionNotice, u"扩展通知", u"扩展通知"},
    {SwitchSpeakingMode, u"切换发言模式", u"切换发言模式"},
    {OpenCamera, u"开启摄像头", u"开启摄像头"},
    {CloseCamera, u"关闭摄像头", u"关闭摄像头"},
    {BanCamera, u"禁止开启摄像头 ", u"禁止开启摄像头(私聊)"}, // the label ends with a blank
    {UnbanCamera, u"取消禁止开启摄像头", u"取消禁止开启摄像头(私聊)"},
    {InviteCamera, u"邀请开启摄像头", u"需要你开启摄像头(私聊)"},
    {ResetSpeaking, u"重置发言状态", u"重置发言状态"},
    {GiveFlower, u"送花", u""},
}};

inline constexpr QStringView kUnknownNotifyType = u"<<* 未知消息类型 *>>";

constexpr bool notifyTypesInOrder()
{
    for (std::size_t i = 0; i < kNotifyTypes.size(); ++i)
        if (kNotifyTypes[i].type != qint64(i + 1))
            return false;
    return true;
}
static_assert(notifyTypesInOrder(), "kNotifyTypes is indexed by notifyType - 1");

// The entry of a notifyType, or null outside 1 to 30.
constexpr const NotifyTypeEntry *notifyTypeEntry(qint64 notifyType)
{
    if (notifyType < 1 || notifyType > qint64(kNotifyTypes.size()))
        return nullptr;
    return &kNotifyTypes[std::size_t(notifyType - 1)];
}

} // namespace QVWire
