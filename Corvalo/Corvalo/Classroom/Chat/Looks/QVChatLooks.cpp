// Renders the chat panels with sample content into PNG files for a look at them:
// QVChatLooks <folder> (under Xvfb or offscreen). Not part of the tests.
#include "TemporaryAppSetup.h"

#include "Corvalo/Classroom/Chat/QVChatComposer.h"
#include "Corvalo/Classroom/Chat/QVChatImages.h"
#include "Corvalo/Classroom/Chat/QVChatLayout.h"
#include "Corvalo/Classroom/Chat/QVChatServices.h"
#include "Corvalo/Classroom/Chat/QVChatUploads.h"
#include "Corvalo/Classroom/Chat/QVEmojiView.h"
#include "Corvalo/Classroom/Chat/QVPreviewController.h"
#include "Corvalo/Classroom/Chat/QVSideListModel.h"
#include "Corvalo/Classroom/Chat/QVSideListPanel.h"
#include "Corvalo/Classroom/Chat/QVSideTableView.h"
#include "Corvalo/CustomView/ImageLoader/QVImageLoader.h"
#include "Corvalo/CustomView/QVLabeButton/QVLabeButton.h"
#include "Corvalo/QVAppManager/QVApp/QVApp.h"

#include <QApplication>
#include <QLinearGradient>
#include <QPainter>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

const QString kSite = u"https://files.example"_s;

// Stands in for the real services so that rows can be drawn without a server: sending, capture and
// commands do nothing.
class Services : public QVChatServices
{
public:
    void sendMessage(const QString &, qint64, bool) override {}
    void uploadFile(const QByteArray &, const QString &key, std::function<void(double)> progress,
                    std::function<void(const QJsonObject &)>, std::function<void()> failure) override
    {
        // Answers at once, inside the call, and does not call the success callback. A key such as
        // Chat/OSX_fail_3.png fails; other uploads stay at 0.6, which holds the progress display
        // still for the picture.
        if (key.contains(u"fail"_s))
            failure();
        else
            progress(0.6);
    }
    void startCapture() override {}
    void sendClassroomCMD(qint64, const QString &, const QJsonObject &) override {}
};

// All shapes scale with the size: at 440 x 300 the sun is about 70 wide and starts at (308, 36).
// The sky fills the whole image first, because a new QImage holds undefined pixels.
QByteArray picture(int w, int h)
{
    QImage image(w, h, QImage::Format_ARGB32);
    QPainter p(&image);
    QLinearGradient sky(0, 0, 0, h);
    sky.setColorAt(0, QColor(0x6a, 0xb7, 0xf5));
    sky.setColorAt(1, QColor(0xd8, 0xee, 0xff));
    p.fillRect(image.rect(), sky);
    p.setBrush(QColor(0x4c, 0xaf, 0x50));
    p.setPen(Qt::NoPen);
    p.drawEllipse(QRectF(-w * 0.2, h * 0.6, w * 1.4, h * 0.9));
    p.setBrush(QColor(0xff, 0xd5, 0x4f));
    p.drawEllipse(QRectF(w * 0.7, h * 0.12, w * 0.16, w * 0.16));
    // The painter must be finished with the image before it is encoded.
    p.end();
    return QVChatImages::encode(image);
}

// The default id makes a message count as sent. With an empty id, QVChannelUserCellView::showImage
// takes an image message for the user's own and starts its upload.
std::shared_ptr<QVMessageModel> message(qint64 type, const QString &body, const QString &name,
                                        const QString &role, const QString &id = u"x"_s)
{
    auto m = std::make_shared<QVMessageModel>();
    m->msgType = type;
    m->content = std::make_shared<QVMessageContentModel>();
    m->content->body = body;
    m->content->name = name;
    m->content->userRole = role;
    m->message_id = id;
    m->from = u"peer"_s;
    return m;
}

// Device 2 gives the row its phone icon; role is a number as text, which the row parses.
QVMember member(const QString &id, const QString &name, const QString &role, qint64 device)
{
    auto m = std::make_shared<QVChannelUserModel>();
    m->openID = id;
    m->setRealName(name);
    m->userRole = role;
    m->deviceType = device;
    return m;
}

void save(QWidget *widget, const QString &path)
{
    // Runs the event loop for a moment, so that pending layout, loading and painting can happen
    // before the grab.
    QTest::qWait(150);
    widget->grab().save(path);
}

} // namespace

int main(int argc, char **argv)
{
    QApplication application(argc, argv);
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : u"/tmp"_s;
    // Declared before the app and the loader, so it is destroyed after them and their folder
    // outlives them.
    QTemporaryDir dir;
    const QVApp::Setup setup = temporaryAppSetup(dir);
    QVApp app(setup);
    QVImageLoader loader(dir.filePath(u"Caches/QVImageCache"_s));
    Services services;
    // Stored before the messages arrive, under kSite, a slash and the key that the image messages
    // below carry as their body.
    loader.storeData(kSite + u"/Chat/OSX_K3Q9_1.png"_s, picture(440, 300));
    loader.storeData(kSite + u"/Chat/OSX_UP00_2.png"_s, picture(160, 110));
    loader.storeData(kSite + u"/Chat/OSX_fail_3.png"_s, picture(120, 90));

    QWidget window;
    window.resize(280, 1400);
    QVSideListPanel panel(
        app, services, loader, [] { return kSite; }, &window);
    panel.setGeometry(window.rect());
    window.show();
    QVIncomingChat &chat = panel.incomingChat();
    chat.universalMessageModel(message(0, u"同学们好，今天我们学习第三课。"_s, u"王老师"_s, u"1"_s));
    chat.universalMessageModel(
        message(0, u"课件在这里 https://example.com/lesson/3. 请先预习"_s, u"王老师"_s, u"1"_s));
    // The tags in the body and in the name let the PNG show whether markup is drawn as typed.
    chat.universalMessageModel(message(0, u"<b>x</b><img src=x> 这不是粗体"_s, u"<i>Eve</i>"_s, u"2"_s));
    chat.universalMessageModel(
        message(0, u"file:///etc/passwd 与 javascript:alert(1) 不是链接"_s, u"小红"_s, u"3"_s));
    chat.universalMessageModel(message(6, u"applause"_s, u"小明"_s, u"2"_s));
    chat.universalMessageModel(message(6, u"666"_s, u"王老师"_s, u"1"_s));
    chat.universalMessageModel(message(1, u"Chat/OSX_K3Q9_1.png"_s, u"小红"_s, u"2"_s));
    // The empty id puts this row and the next into the upload path: this one stops at 0.6, the
    // next one fails.
    chat.universalMessageModel(message(1, u"Chat/OSX_UP00_2.png"_s, u"我"_s, u"2"_s, {}));
    chat.universalMessageModel(message(1, u"Chat/OSX_fail_3.png"_s, u"我"_s, u"2"_s, {}));
    for (const QString &giver : {u"小明"_s, u"一位名字很长很长的同学"_s}) {
        auto flower = message(8, giver, {}, {});
        // Set before the row is filled, because showFlower takes the choice of one or two lines
        // and the corner radius from this height. The short and the long name are there to try
        // both.
        flower->bodySize = QVChatLayout::flowerBodySize(giver);
        chat.updateMessageModel(flower);
    }
    QTest::qWait(400);
    // Done after the wait, so that scrolling while the messages settle does not undo it.
    panel.tableView()->verticalScrollBar()->setValue(0);
    save(&window, folder + u"/chat-list.png"_s);

    window.resize(280, 600);
    // The window has no layout, so the panel must be resized by hand each time the window is.
    panel.setGeometry(window.rect());
    app.liveUsers().withLock([](QList<QVMember> &users) {
        users = {member(u"t"_s, u"王老师"_s, u"1"_s, 1), member(u"a"_s, u"小明"_s, u"2"_s, 2),
                 member(u"b"_s, u"<b>Bob</b>"_s, u"3"_s, 1), member(u"c"_s, u"José"_s, u"4"_s, 1)};
    });
    app.addHandupUsersWithModel(member(u"a"_s, u"小明"_s, u"2"_s, 2));
    app.addHandupUsersWithModel(member(u"b"_s, u"<b>Bob</b>"_s, u"3"_s, 1));
    app.addHandupUsersWithModel(member(u"c"_s, u"José"_s, u"4"_s, 1));
    // These counts are plain text and must be kept in step with the members listed above.
    panel.onlineButton()->setStringValue(u"在线 (4)"_s);
    panel.raiseHand()->setStringValue(u"举手 (3)"_s);
    panel.changeListType(panel.onlineButton());
    save(&window, folder + u"/members-online.png"_s);
    panel.changeListType(panel.raiseHand());
    save(&window, folder + u"/members-handup.png"_s);
    panel.changeListType(panel.discussButton());

    QWidget classroom;
    classroom.resize(900, 600);
    classroom.setObjectName(u"classroom"_s);
    // The selector names the object, so the background is not passed on to child widgets such as
    // the composer.
    classroom.setStyleSheet(u"#classroom { background: #EDF0F5; }"_s);
    auto *composer = new QVChatComposer(
        services, loader, [] { return kSite; }, &classroom);
    composer->setGeometry(620, 460, 270, 130);
    composer->setEmojiHost(&classroom);
    classroom.show();
    composer->selectEmojiAction();
    QTest::qWait(300);
    save(&classroom, folder + u"/emoji-picker.png"_s);

    auto *preview = new QVPreviewController(loader);
    preview->setImageURL(QUrl(kSite + u"/Chat/OSX_K3Q9_1.png"_s));
    // The zoom and the picture come after this call, so it has to return while the preview is
    // still open.
    preview->presentAsModalWindow(&classroom);
    preview->zoomIn();
    save(preview, folder + u"/preview.png"_s);
    return 0;
}
