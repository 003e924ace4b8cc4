// The chat against the stand-in school: the real messaging link and object storage, the panels as
// the classroom hosts them. Text, emoji, an image file and a snip go out and come back as the
// server's echo; the scripted teacher's messages arrive; a refused upload sends nothing; members'
// pictures and avatars come from the https file site: one in a vector format or declaring a huge size
// is never drawn, an animated one plays unless it is beyond the bounds.
#include "ChatTestSupport.h"
#include "Corvalo/Classroom/Chat/QVChannelUserCellView.h"
#include "Corvalo/Classroom/Chat/QVChatBodyText.h"
#include "Corvalo/Classroom/Chat/QVChatComposer.h"
#include "Corvalo/Classroom/Chat/QVChatImageView.h"
#include "Corvalo/Classroom/Chat/QVChatUploads.h"
#include "Corvalo/Classroom/Chat/QVPreviewController.h"
#include "Corvalo/Classroom/Chat/QVSideListModel.h"
#include "Corvalo/Classroom/Chat/QVSideListPanel.h"
#include "Corvalo/Classroom/Chat/QVSideTableView.h"
#include "Corvalo/CustomView/ImageLoader/QVImageLoader.h"
#include "Corvalo/CustomView/ImageLoader/QVWebImageView.h"
#include "IMTestSupport.h"
#include "PictureFixtures.h"
#include "SchoolFixture.h"

#include <QFileDialog>
#include <QLabel>
#include <QPushButton>
#include <QSet>

using namespace Qt::StringLiterals;
using namespace linktest;

namespace {

// The classroom's relay in small: the link's chat calls go to incoming chat.
class ChatRelay : public IMManagerDelegate
{
public:
    // SetUp polls this count to learn that the link has joined its channel, so a test body doesn't
    // send anything before then.
    void joinChannel(const QJsonObject &) override { ++joins; }
    void universalMessageModel(const std::shared_ptr<QVMessageModel> &m) override
    {
        // The panel pointer is checked on each message. One that arrives before SetUp sets the
        // panel, or after TearDown clears it, is dropped.
        if (QPointer<QVSideListPanel> target = panel)
            target->incomingChat().universalMessageModel(m);
    }
    // Atomic, so the polling wait can read it whichever thread the link makes its callback on.
    std::atomic<int> joins{0};
    QPointer<QVSideListPanel> panel;
    WJ::ListenerToken token;
};

// Joins both ends of a conversation in one process: the panel sends through the link services to a
// local messaging server, and whatever that server sends back returns through the relay into the
// panel's incoming chat. Tests therefore compare three views of one message: the frames the server
// received, the rows in the app's message list and the cells on screen.
class ChatEndToEndTest : public SchoolTest
{
protected:
    void SetUp() override
    {
        SchoolTest::SetUp();
        // A fatal failure in the base SetUp only returns from that function, so without this check
        // the rest would run on a half-built fixture.
        if (HasFatalFailure())
            return;
        // The messaging server shares the test's loopback address with the HTTP services.
        m_messaging = std::make_unique<school::MessagingServer>(m_address);
        ASSERT_TRUE(m_messaging->start());
        // The first id is the sender that the arrival test expects in the message's from field.
        m_teacher =
            std::make_unique<school::ScriptedTeacher>(*m_messaging, nullptr, u"9000000000001"_s, u"8801"_s);
        m_link = std::make_unique<IMManager>(environment(m_address, IMManager::kPort, m_profile));
        // The relay is registered before the connection is opened, so the join callback can't come
        // while nobody listens.
        m_link->addMultiDelegate(&m_relay, m_relay.token);
        // This callback replaces the interactive capture: it answers at once with a plain 90 x 60
        // picture, posted under the notification name and key that the chat listens for.
        m_services = std::make_unique<QVChatLinkServices>(*m_link, [this] {
            // The snip library posts the captured region when the user confirms it.
            QImage region(90, 60, QImage::Format_ARGB32);
            region.fill(QColor(0x2a, 0xa0, 0x5a));
            NotificationCenter::defaultCenter().post(u"kNotifyCaptureEnd"_s, {{u"image"_s, region}});
        });
        m_loader = std::make_unique<QVImageLoader>(m_dir.filePath(u"Caches/QVImageCache"_s));
        m_panel =
            std::make_unique<QVSideListPanel>(*m_app, *m_services, *m_loader, &QVNetwork::fileSiteAddress);
        m_panel->resize(260, 700);
        m_panel->show();
        m_relay.panel = m_panel.get();
        m_link->socketConnectHost();
        ASSERT_TRUE(waitFor([&] { return m_relay.joins == 1; }));
    }

    // Order matters here. The relay lets go of the panel first, so a late message has no target;
    // then the link disconnects; and the panel is destroyed before the link, because it works
    // through services that hold a reference to that link.
    void TearDown() override
    {
        m_relay.panel = nullptr;
        // The link is still null when SetUp stopped early, since TearDown runs even after a failed
        // SetUp.
        if (m_link)
            m_link->executeDisconnectServer();
        m_panel.reset();
        m_link.reset();
        SchoolTest::TearDown();
    }

    // Returns what the server really received, not what the panel believes it sent. The tests ask
    // for type 0 for text, 1 for pictures and 6 for emoji. A frame without a numeric msgType would
    // count as type 0, because toInteger falls back to zero.
    QList<QJsonObject> chatFrames(qint64 msgType) const
    {
        QList<QJsonObject> frames;
        for (const auto &frame : m_messaging->receivedCommand(11)) {
            if (frame.json.value(u"msgType"_s).toInteger() == msgType)
                frames.append(frame.json);
        }
        return frames;
    }

    // The body of a chat frame, whose content travels as JSON text.
    static QString bodyOf(const QJsonObject &frame)
    {
        // Content that is already an object is used directly, and text is parsed first. Text that
        // is not valid JSON gives an empty object and so an empty body.
        const QJsonValue content = frame.value(u"content"_s);
        const QJsonObject object = content.isObject()
                                       ? content.toObject()
                                       : QJsonDocument::fromJson(content.toString().toUtf8()).object();
        return object.value(u"body"_s).toString();
    }

    // Returns the first match in list order, or null. Bodies must be distinct within a test for
    // the result to be unambiguous.
    std::shared_ptr<QVMessageModel> rowWithBody(const QString &body) const
    {
        for (const auto &row : m_app->messageList()) {
            if (row->content && row->content->body == body)
                return row;
        }
        return nullptr;
    }

    // Waits for the server's echo of the body (a row with the server's message id).
    bool echoed(const QString &body)
    {
        // The body alone proves nothing, because the local row carries it before the server has
        // answered. Only the id prefix tells the echo apart. The row is looked up anew on each
        // poll, as the list may change in between.
        return waitFor([&] {
            const auto row = rowWithBody(body);
            return row && row->message_id.startsWith(u"school-msg-"_s);
        });
    }

    // Sends a picture the way the chosen path does and follows it to its echo.
    void expectImageRoundTrip(const QString &key, const QByteArray &expectedBytes, int uploadsBefore)
    {
        // A failed ASSERT leaves only this helper, not the calling test. The caller passes the
        // number of uploads already finished: 0 for the first picture, which waits for one storage
        // request, and 1 for the second, which waits for two.
        ASSERT_FALSE(key.isEmpty());
        ASSERT_TRUE(waitForRoute(u"/#storage"_s, uploadsBefore + 1));
        ASSERT_TRUE(echoed(key));
        // Counted again after the echo, so a second upload of the same picture made in the
        // meantime would show.
        EXPECT_EQ(m_school->requests(u"/#storage"_s).size(), uploadsBefore + 1);
        int frames = 0;
        for (const auto &frame : chatFrames(1))
            frames += bodyOf(frame) == key ? 1 : 0;
        EXPECT_EQ(frames, 1);
        qsizetype rows = 0;
        for (const auto &row : m_app->messageList())
            rows += row->content && row->content->body == key ? 1 : 0;
        EXPECT_EQ(rows, 1); // the local row became the echo
        EXPECT_TRUE(m_app->uploadingRows().isEmpty());
        // The key is relative, so a slash is put before it to form the path. The comparison is
        // byte for byte: a picture encoded again on its way would fail even if it looked the same.
        EXPECT_EQ(m_school->file(u"/"_s + key), expectedBytes);
        EXPECT_EQ(m_panel->uploads().state(key), QVChatUploads::State::Sent);
    }

    // Walks from the newest row back to the first picture and returns its key, or an empty string
    // if there is none. It checks the type only, so a received or echoed picture would match as
    // well; call it while the wanted picture is the latest one.
    QString lastLocalKey() const
    {
        for (auto it = m_app->messageList().crbegin(); it != m_app->messageList().crend(); ++it) {
            if ((*it)->msgType == 1)
                return (*it)->content->body;
        }
        return {};
    }

    // Members are destroyed in reverse order, so each is declared after the objects it was given
    // references to: the teacher after the messaging server, the services after the link, the
    // panel after the services and the loader.
    ScaledTimings m_timings;
    std::unique_ptr<school::MessagingServer> m_messaging;
    std::unique_ptr<school::ScriptedTeacher> m_teacher;
    std::shared_ptr<Profile> m_profile = std::make_shared<Profile>(student());
    ChatRelay m_relay;
    std::unique_ptr<IMManager> m_link;
    std::unique_ptr<QVChatLinkServices> m_services;
    std::unique_ptr<QVImageLoader> m_loader;
    std::unique_ptr<QVSideListPanel> m_panel;
};

} // namespace

TEST_F(ChatEndToEndTest, TextEmojiAFileAndASnipGoOutAndComeBackAsTheEcho)
{
    // Mixes non-ASCII characters, a link and markup, since the body has to come back unchanged,
    // without escaping or trimming.
    const QString text = u"你好 https://example.com/a <b>x</b>"_s;
    ASSERT_TRUE(m_panel->composer()->sendText(text));
    ASSERT_TRUE(echoed(text));
    ASSERT_EQ(chatFrames(0).size(), 1);

    m_panel->composer()->selectEmojiAction();
    m_panel->composer()->emojiView()->didSelectItem(1);
    ASSERT_TRUE(echoed(u"666"_s));
    EXPECT_EQ(rowWithBody(u"666"_s)->bodySize, QSizeF(72, 72));
    EXPECT_EQ(chatFrames(6).size(), 1);

    // An image file chosen in the open panel.
    QTemporaryDir files;
    // Twice as wide as the 220 limit for picture bodies, so scaling shows in the result: 440 x 300
    // is halved to 220 x 150.
    const QByteArray photo = chattest::pngBytes(440, 300);
    QFile file(files.filePath(u"photo.png"_s));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(photo);
    // Closing flushes the bytes to disk before the composer reads the file.
    file.close();
    m_panel->composer()->selectImageAction();
    // Emitting the dialog's signal takes the place of the user's choice, so the dialog itself
    // needs no driving.
    emit m_panel->composer()->openPanel()->fileSelected(file.fileName());
    m_panel->composer()->openPanel()->close();
    // No picture row exists yet in this test, so the first key that appears must belong to the
    // chosen file.
    ASSERT_TRUE(waitFor([&] { return !lastLocalKey().isEmpty(); }));
    const QString fileKey = lastLocalKey();
    expectImageRoundTrip(fileKey, photo, 0);
    EXPECT_EQ(rowWithBody(fileKey)->bodySize, QSizeF(220, 150));

    // A snip: the snip button starts the capture, its end notification carries the picture.
    const qsizetype before = m_app->messageList().size();
    m_panel->composer()->snipButton()->click();
    ASSERT_TRUE(waitFor([&] { return m_app->messageList().size() == before + 1; }));
    const QString snipKey = lastLocalKey();
    // If the new row were not a picture, lastLocalKey would return the file's key again and the
    // checks below would pass on the wrong picture.
    ASSERT_NE(snipKey, fileKey);
    // The test doesn't know how the snip was encoded. It takes the bytes from the loader's cache,
    // where they already lie under the address the key will have, and expects the same bytes in
    // storage.
    const auto stored = m_loader->cachedData(QVNetwork::fileSiteAddress() + u'/' + snipKey);
    ASSERT_TRUE(stored.has_value());
    expectImageRoundTrip(snipKey, *stored, 1);
    EXPECT_EQ(chatFrames(1).size(), 2);
    // One row each for the text, the emoji, the file and the snip; an echo added beside its local
    // row would raise the count.
    EXPECT_EQ(m_app->messageList().size(), 4);
}

TEST_F(ChatEndToEndTest, TheScriptedTeachersMessagesArrive)
{
    m_teacher->chat(u"同学们好 <script>x</script>"_s);
    m_teacher->chat(u"applause"_s, 6);
    // The checks below go by position: the text was sent first and is row 0, the emoji is row 1.
    ASSERT_TRUE(waitFor([&] { return m_app->messageList().size() == 2; }));
    const auto text = m_app->messageList().at(0);
    EXPECT_EQ(text->content->body, u"同学们好 <script>x</script>"_s);
    EXPECT_EQ(text->content->name, u"王老师"_s);
    EXPECT_EQ(text->from, u"9000000000001"_s);
    EXPECT_GT(text->bodySize.height(), 0);
    EXPECT_EQ(m_app->messageList().at(1)->bodySize, QSizeF(72, 72));
    // Lays the table out at once, so the cell can be asked for without waiting for the event loop.
    m_panel->tableView()->layoutNow();
    auto *cell = static_cast<QVChannelUserCellView *>(m_panel->tableView()->cellForRow(0));
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->content()->text(), u"同学们好 <script>x</script>"_s);
    // With automatic detection a label may take tagged text for rich text and hide the tags. Plain
    // text keeps the script element visible as characters.
    EXPECT_EQ(cell->content()->textFormat(), Qt::PlainText);
}

TEST_F(ChatEndToEndTest, ARefusedUploadLeavesTheRowFailedAndSendsNoChatFrame)
{
    // The upload token is refused, so the upload fails one step before storage; that is why no
    // storage request may appear below.
    m_school->setFault(u"/rest/v1/qiniu/getToken"_s, {school::Fault::Kind::Refuse});
    const QString key = m_panel->composer()->sendImageWithData(chattest::pngBytes(50, 40));
    ASSERT_FALSE(key.isEmpty());
    ASSERT_TRUE(waitFor([&] { return m_panel->uploads().state(key) == QVChatUploads::State::Failed; }));
    m_panel->tableView()->layoutNow();
    auto *cell = static_cast<QVChannelUserCellView *>(m_panel->tableView()->cellForRow(0));
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->imageOrEmoji()->overlay(), QVChatImageView::Overlay::Failed);
    // An absence can't be waited for, so the test gives a stray frame or upload 200 ms to turn up
    // before it checks that none did.
    QTest::qWait(200);
    EXPECT_TRUE(chatFrames(1).isEmpty());
    EXPECT_TRUE(m_school->requests(u"/#storage"_s).isEmpty());
    // The failed row stays listed by its index, 0, and also stays in the message list.
    EXPECT_EQ(m_app->uploadingRows(), QList<qint64>{0});
    EXPECT_EQ(m_app->messageList().size(), 1);
}

TEST_F(ChatEndToEndTest, AMembersVectorOrHugePictureGetsNoRoomAndIsNeverDrawn)
{
    // The first picture is the control: it takes the same path as the other three, so a failure to
    // draw those can't be put down to a broken download.
    const struct
    {
        QString key;
        QByteArray bytes;
        bool shown;
    } pictures[] = {
        {u"Chat/OSX_AAAA_1.png"_s, chattest::pngBytes(40, 30), true},
        {u"Chat/OSX_BBBB_2.png"_s, chattest::svgBytes(), false},
        {u"Chat/OSX_CCCC_3.png"_s, chattest::pngDeclaring(60000, 60000), false},
        {u"Chat/OSX_DDDD_4.jpg"_s, chattest::jpegDeclaring(60000, 60000), false},
    };
    // The pictures lie on the school's https file site; the loader downloads them from there.
    ASSERT_TRUE(QVNetwork::fileSiteAddress().startsWith(u"https://"_s));
    // Each file is stored before its message goes out, because the message is what starts the
    // download.
    for (const auto &picture : pictures) {
        m_school->putFile(u'/' + picture.key, picture.bytes);
        m_teacher->chat(picture.key, 1);
    }
    ASSERT_TRUE(waitFor([&] { return m_app->messageList().size() == 4; }));
    EXPECT_EQ(m_school->requests(u"/files"_s).size(), 4);
    m_panel->tableView()->layoutNow();
    for (const auto &picture : pictures) {
        SCOPED_TRACE(picture.key.toStdString());
        const auto message = rowWithBody(picture.key);
        ASSERT_NE(message, nullptr);
        // A refused picture still gets its row, but with an empty body. The good one is narrower
        // than 220 and keeps its own size.
        EXPECT_EQ(message->bodySize, picture.shown ? QSizeF(40, 30) : QSizeF(0, 0));
        // Pictures land when their download ends, not necessarily in the order they were sent.
        const qsizetype row = m_app->messageList().indexOf(message);
        auto *cell = static_cast<QVChannelUserCellView *>(m_panel->tableView()->cellForRow(int(row)));
        ASSERT_NE(cell, nullptr);
        QVChatImageView *view = cell->imageOrEmoji();
        // Only a good picture gives something to wait for. For the others the settling below lets
        // a late decode finish, so that a null image means refused and not merely pending.
        if (picture.shown)
            ASSERT_TRUE(waitFor([&] { return view->image().size() == QSize(40, 30); }));
        chattest::settlePictureDecoding();
        EXPECT_EQ(view->image().isNull(), !picture.shown);

        // A click opens the preview only over a picture the row shows.
        emit view->clicked();
        // Takes ownership of the preview the click created, if there is one. It is deleted at the
        // end of each pass, so the next search can't find an old one.
        std::unique_ptr<QVPreviewController> preview(m_panel->findChild<QVPreviewController *>());
        EXPECT_EQ(preview != nullptr, picture.shown);
        // Opened on the address anyway, the preview draws nothing of what the row refused.
        if (!preview) {
            preview = std::make_unique<QVPreviewController>(*m_loader);
            preview->setImageURL(QUrl(QVNetwork::fileSiteAddress() + u'/' + picture.key));
            preview->presentAsModalWindow(m_panel.get());
        }
        // The bytes are in the cache, so an empty preview comes from the decoder's refusal and not
        // from missing data.
        ASSERT_TRUE(m_loader->cachedData(preview->imageURL().toString()).has_value());
        if (picture.shown)
            ASSERT_TRUE(waitFor([&] { return !preview->image().isNull(); }));
        chattest::settlePictureDecoding();
        EXPECT_EQ(preview->image().isNull(), !picture.shown);
    }
}

TEST_F(ChatEndToEndTest, AMembersAnimatedPicturePlaysInItsRowUnlessItIsBeyondTheBounds)
{
    using picturetest::animatedGif;
    const QList<QColor> colours{Qt::red, Qt::green, Qt::blue};
    // The second picture has one frame more than the limit. The third is scaled by 220 / 6000,
    // which turns its height of 3000 into 110. Both keep a body and a still image; they only lose
    // the animation.
    const struct
    {
        QString key;
        QByteArray bytes;
        QSizeF bodySize;
        bool animates;
    } pictures[] = {
        {u"Chat/OSX_GGGG_5.gif"_s, animatedGif({40, 30}, colours, 3, 5), QSizeF(40, 30), true},
        {u"Chat/OSX_HHHH_6.gif"_s, animatedGif({40, 30}, colours, QVPictureDecoder::kMaxFrames + 1, 5),
         QSizeF(40, 30), false},
        // Two frames that each fill a screen of 6000 x 3000 when decoded.
        {u"Chat/OSX_IIII_7.gif"_s, animatedGif({6000, 3000}, colours, 2, 5, {1, 1}), QSizeF(220, 110), false},
    };
    for (const auto &picture : pictures) {
        m_school->putFile(u'/' + picture.key, picture.bytes);
        m_teacher->chat(picture.key, 1);
    }
    ASSERT_TRUE(waitFor([&] { return m_app->messageList().size() == 3; }));
    m_panel->tableView()->layoutNow();
    for (const auto &picture : pictures) {
        SCOPED_TRACE(picture.key.toStdString());
        const auto message = rowWithBody(picture.key);
        ASSERT_NE(message, nullptr);
        EXPECT_EQ(message->bodySize, picture.bodySize);
        const qsizetype row = m_app->messageList().indexOf(message);
        auto *cell = static_cast<QVChannelUserCellView *>(m_panel->tableView()->cellForRow(int(row)));
        ASSERT_NE(cell, nullptr);
        QVChatImageView *view = cell->imageOrEmoji();
        ASSERT_TRUE(waitFor([&] { return !view->image().isNull(); }));
        chattest::settlePictureDecoding();
        EXPECT_EQ(view->isAnimating(), picture.animates);
        // What the row paints at the picture's middle: every frame in turn, or the first one only.
        const QPoint middle = view->mapTo(cell, view->rect().center());
        QSet<QRgb> seen;
        // Each call grabs the cell as it looks now and records the colour without its alpha. A
        // repeated colour doesn't enlarge the set, so the wait ends only when three different
        // frames were seen.
        const auto paint = [&] {
            seen.insert(cell->grab().toImage().pixel(middle) & 0xFFFFFF);
            return seen.size() >= 3;
        };
        if (picture.animates)
            EXPECT_TRUE(waitFor(paint));
        else
            paint();
        // The sets must match exactly, so a blended or stray colour fails the test just as a
        // missing frame does.
        const QSet<QRgb> painted =
            picture.animates ? QSet<QRgb>{0xFF0000, 0x00FF00, 0x0000FF} : QSet<QRgb>{0xFF0000};
        EXPECT_EQ(seen, painted);

        // The preview shows the picture's first frame.
        emit view->clicked();
        std::unique_ptr<QVPreviewController> preview(m_panel->findChild<QVPreviewController *>());
        ASSERT_NE(preview, nullptr);
        ASSERT_TRUE(waitFor([&] { return !preview->image().isNull(); }));
        EXPECT_EQ(preview->image().pixel(0, 0) & 0xFFFFFF, 0xFF0000u);
    }
}

TEST_F(ChatEndToEndTest, MembersAvatarsComeFromTheFileSiteAndAVectorOneKeepsThePlaceholder)
{
    const struct
    {
        QString openID;
        QString path;
        QByteArray bytes;
        bool shown;
    } avatars[] = {
        {u"5550001"_s, u"/avatar/5550001.png"_s, chattest::pngBytes(30, 30, Qt::red), true},
        {u"5550002"_s, u"/avatar/5550002.png"_s, chattest::svgBytes(), false},
    };
    // The member list is filled under its lock, and before the panel switches to it, so the rows
    // appear in the order of the table above.
    m_app->liveUsers().withLock([&](QList<QVMember> &users) {
        for (const auto &avatar : avatars) {
            m_school->putFile(avatar.path, avatar.bytes);
            auto member = std::make_shared<QVChannelUserModel>();
            member->openID = avatar.openID;
            member->setRealName(avatar.openID);
            member->userRole = u"2"_s;
            member->avatar = QVNetwork::fileSiteAddress() + avatar.path;
            users.append(member);
        }
    });
    m_panel->changeListType(m_panel->onlineButton());
    m_panel->tableView()->layoutNow();
    // Taken before the wait below lets the downloads arrive, so these are the images the cells
    // start with.
    QList<QImage> placeholders;
    for (int row = 0; row < 2; ++row) {
        auto *cell = static_cast<QVChannelUserCellView *>(m_panel->tableView()->cellForRow(row));
        ASSERT_NE(cell, nullptr);
        placeholders.append(cell->avatarImageView()->image());
    }
    // Both files are fetched, the vector one too; it is turned down only when its bytes are read.
    ASSERT_TRUE(waitForRoute(u"/files"_s, 2));
    for (int row = 0; row < 2; ++row) {
        SCOPED_TRACE(row);
        auto *cell = static_cast<QVChannelUserCellView *>(m_panel->tableView()->cellForRow(row));
        ASSERT_EQ(cell->channelUserModel()->openID, avatars[row].openID);
        QVWebImageView *avatar = cell->avatarImageView();
        if (avatars[row].shown)
            ASSERT_TRUE(waitFor([&] { return avatar->image().size() == QSize(30, 30); }));
        chattest::settlePictureDecoding();
        // Images are compared by content: the good avatar must have replaced the starting image,
        // the vector one must have left it as it was.
        EXPECT_EQ(avatar->image() == placeholders[row], !avatars[row].shown);
        const QImage painted = cell->grab().toImage();
        const QPoint middle = avatar->mapTo(cell, avatar->rect().center());
        // Checks the painted pixel as well as the stored image: red in the middle exactly when the
        // red avatar is shown.
        EXPECT_EQ((painted.pixel(middle) & 0xFFFFFF) == 0xFF0000u, avatars[row].shown);
    }
}
