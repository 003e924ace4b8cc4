/*
 * Exercises the bridge core without a web engine. A fake delegate takes each script the core wants
 * run, and messageOf() decodes it back into the message a page would see; traffic from the page is
 * simulated by handing JSON batches to flushMessageQueue(). A new core holds its messages until
 * injectJavascriptFile() is called, so tests that inspect sent scripts call inject() first. The
 * log settings are static and outlive a test, so the log fixture puts the length and the filter
 * back.
 */
#include "ConsoleCapture.h"

#include "QVJBPageScripts.h"
#include "QVJSBridge.h"
#include "WebJSBridgeBase.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QThread>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

using namespace Qt::StringLiterals;

namespace {

// Records the scripts a core asks it to run.
class FakeDelegate : public WebJSBridgeBaseDelegate
{
public:
    // Returns no result, so nothing a script does here brings a batch back; a test that wants page
    // traffic has to flush it itself.
    std::optional<QString> _evaluateJavascript(const QString &javascriptCommand) override
    {
        scripts.append(javascriptCommand);
        threads.append(QThread::currentThread());
        return std::nullopt;
    }

    // Entry i here and entry i in threads come from the same call, so both lists have to be
    // cleared together.
    QStringList scripts;
    QList<QThread *> threads;
};

// Must match the core's output character for character, because messageOf() cuts the literal out
// by the lengths of these two strings.
const QString dispatchPrefix = u"jsBridge._handleMessageFromObjC('"_s;
const QString dispatchSuffix = u"');"_s;

// Reads back the message of a dispatch script the way the page does: the single-quoted literal
// first, then the JSON inside it.
QJsonObject messageOf(const QString &script)
{
    // The ASSERT macros need a function that returns void, so a mismatch is only recorded here and
    // decoding goes on with whatever text is left.
    EXPECT_TRUE(script.startsWith(dispatchPrefix) && script.endsWith(dispatchSuffix)) << script.toStdString();
    // For an empty message the script has 38 characters: 33 of prefix, 3 of suffix, and the 2 of
    // "{}" that remain.
    const QString literal =
        script.mid(dispatchPrefix.size(), script.size() - dispatchPrefix.size() - dispatchSuffix.size());
    QString text;
    for (qsizetype i = 0; i < literal.size(); ++i) {
        const QChar c = literal[i];
        // Escaped quotes never get here, because the escape branch consumes them together with
        // their backslash. A quote seen at this point would end the string in the page.
        EXPECT_NE(c, u'\'') << "unescaped quote ends the literal early";
        if (c != u'\\') {
            text += c;
            continue;
        }
        // Steps over the escaped character as well, so a doubled backslash followed by n yields
        // one backslash and the letter n, not a line feed.
        const QChar next = literal[++i];
        if (next == u'n')
            text += u'\n';
        else if (next == u'r')
            text += u'\r';
        else if (next == u'f')
            text += u'\f';
        else if (next == u'u') {
            // i stands on the u and the four hex digits follow it, so 2028 becomes U+2028. Adding
            // 4 leaves i on the last digit, and the loop's own step moves past it.
            text += QChar(literal.mid(i + 1, 4).toUShort(nullptr, 16));
            i += 4;
        } else
            text += next;
    }
    // Only the script layer of escapes is gone by now; the JSON layer is undone by this parse. If
    // it fails, the caller gets an empty object after the recorded failure.
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8(), &error);
    EXPECT_EQ(error.error, QJsonParseError::NoError) << text.toStdString();
    return document.object();
}

class WebJSBridgeBaseTest : public ::testing::Test
{
protected:
    WebJSBridgeBaseTest() { core.setDelegate(&delegate); }

    // Ends the holding state and forgets the bridge script run.
    void inject()
    {
        core.injectJavascriptFile();
        delegate.scripts.clear();
        delegate.threads.clear();
    }

    // Suits only well-formed lists. Tests for broken text or for a batch that is no list call
    // flushMessageQueue() with their own string.
    void flush(const QJsonArray &batch)
    {
        core.flushMessageQueue(QString::fromUtf8(QJsonDocument(batch).toJson()));
    }

    // Declared before core, so it is built first and destroyed last, and the address given to
    // setDelegate() refers to a living object for as long as core exists.
    FakeDelegate delegate;
    WebJSBridgeBase core;
};

// An id is used up only by a message that has a callback: the middle message takes none, so the
// third gets objc_cb_2 and two callbacks are waiting. A reset drops those callbacks, restarts the
// count and makes the core hold messages again.
TEST_F(WebJSBridgeBaseTest, CallbackIdsStartAtOneAndAgainAfterReset)
{
    inject();
    const QVJBResponseCallback callback = [](const std::optional<QJsonValue> &) {};
    core.sendData(1, callback, u"a"_s);
    core.sendData(std::nullopt, {}, u"noAnswer"_s);
    core.sendData(2, callback, u"b"_s);
    ASSERT_EQ(delegate.scripts.size(), 3);
    EXPECT_EQ(messageOf(delegate.scripts[0]).value(u"callbackId"_s), u"objc_cb_1"_s);
    EXPECT_FALSE(messageOf(delegate.scripts[1]).contains(u"callbackId"_s));
    EXPECT_EQ(messageOf(delegate.scripts[2]).value(u"callbackId"_s), u"objc_cb_2"_s);
    EXPECT_EQ(core.responseCallbacks().size(), 2);

    core.reset();
    EXPECT_TRUE(core.responseCallbacks().isEmpty());
    ASSERT_TRUE(core.startupMessageQueue().has_value());
    // The id is given when the message is queued, not when it goes out, so it can already be read
    // from the held message.
    core.sendData(3, callback, u"c"_s);
    EXPECT_EQ(delegate.scripts.size(), 3) << "after reset messages wait for the next injection";
    ASSERT_EQ(core.startupMessageQueue()->size(), 1);
    EXPECT_EQ(core.startupMessageQueue()->first().value(u"callbackId"_s), u"objc_cb_1"_s);
}

// The expected order is bridge script, first, second, third, bridge script. Messages held back go
// out right after the first injection, and the second injection must not send them again.
TEST_F(WebJSBridgeBaseTest, HeldMessagesFollowTheBridgeScriptInOrder)
{
    core.sendData(u"first"_s, {}, u"h"_s);
    core.sendData(u"second"_s, {}, u"h"_s);
    EXPECT_TRUE(delegate.scripts.isEmpty());

    core.injectJavascriptFile();
    core.sendData(u"third"_s, {}, u"h"_s);
    core.injectJavascriptFile();

    ASSERT_EQ(delegate.scripts.size(), 5);
    EXPECT_EQ(delegate.scripts[0], Bridge_JS());
    EXPECT_EQ(messageOf(delegate.scripts[1]).value(u"data"_s), u"first"_s);
    EXPECT_EQ(messageOf(delegate.scripts[2]).value(u"data"_s), u"second"_s);
    EXPECT_EQ(messageOf(delegate.scripts[3]).value(u"data"_s), u"third"_s);
    EXPECT_EQ(delegate.scripts[4], Bridge_JS()) << "a second injection holds nothing back";
    // No queue at all means that messages go straight out, whereas an empty queue means that the
    // core is holding but has nothing yet. The reset test relies on the same difference.
    EXPECT_FALSE(core.startupMessageQueue().has_value());
}

// An absent value and a JSON null are different things: nullopt leaves the key out, while
// QJsonValue() is written as null. With neither data nor a name the message is an empty object,
// which is still sent.
TEST_F(WebJSBridgeBaseTest, MessagesKeepOnlyTheGivenKeys)
{
    inject();
    core.sendData(std::nullopt, {}, std::nullopt);
    core.sendData(QJsonValue(), {}, u"n"_s);
    core.disableJavscriptAlertBoxSafetyTimeout();
    ASSERT_EQ(delegate.scripts.size(), 3);
    EXPECT_EQ(messageOf(delegate.scripts[0]), QJsonObject());
    EXPECT_EQ(messageOf(delegate.scripts[1]),
              (QJsonObject{{u"handlerName"_s, u"n"_s}, {u"data"_s, QJsonValue()}}));
    EXPECT_EQ(messageOf(delegate.scripts[2]),
              (QJsonObject{{u"handlerName"_s, u"_disableJavascriptAlertBoxSafetyTimeout"_s}}));
}

// Sends awkward text through both layers of escaping and expects it back unchanged. The percent
// signs show that message text is not taken for a placeholder when the script is put together.
TEST_F(WebJSBridgeBaseTest, TextSurvivesTheScriptLiteral)
{
    inject();
    const QStringList texts = {
        u"back\\slash and \\\\ two"_s,
        u"single ' and double \" quotes, '' \\'"_s,
        u"line\nfeed, carriage\rreturn, form\ffeed, tab\t"_s,
        u"separators \u2028 and \u2029 inside"_s,
        u"</script> %1 %@ 中文 😀"_s,
    };
    for (const QString &text : texts) {
        delegate.scripts.clear();
        core.sendData(QJsonObject{{u"text"_s, text}}, {}, u"echo"_s);
        ASSERT_EQ(delegate.scripts.size(), 1);
        const QString &script = delegate.scripts.first();
        // messageOf() would copy a raw line feed through without complaint, so the round trip
        // alone can't show this. U+2028 and U+2029 are legal inside JSON text but ended a line in
        // string literals of older JavaScript.
        for (const QChar raw : {QChar(u'\n'), QChar(u'\r'), QChar(u'\f'), QChar(0x2028), QChar(0x2029)})
            EXPECT_FALSE(script.contains(raw)) << "a raw line terminator breaks the script";
        EXPECT_EQ(messageOf(script).value(u"data"_s).toObject().value(u"text"_s).toString(), text);
    }
}

TEST_F(WebJSBridgeBaseTest, BatchesThatHoldNoMessages)
{
    int calls = 0;
    // The handler is registered under the very name used in the batch that is a bare object, so
    // calls would rise if such an object were taken for a message.
    core.messageHandlers().insert(
        u"h"_s, [&](const std::optional<QJsonValue> &, const QVJBResponseCallback &) { ++calls; });
    struct Case
    {
        QString batch;
        // How many warnings the batch must cause: unparsable text is dropped without one, while
        // parsed text that is not a list causes one.
        qsizetype warnings;
    };
    const QList<Case> cases = {
        {QString(), 1}, // no text: the page has no bridge yet
        {u""_s, 1},
        {u"not json at all"_s, 0}, // unparsable: nothing is written
        {u"[{\"handlerName\":"_s, 0},
        {u"[]"_s, 0},
        {u"{\"handlerName\":\"h\"}"_s, 1}, // not a list
        {u"\"h\""_s, 1},
    };
    for (const Case &c : cases) {
        // Created inside the loop so that the warnings of one case are not counted for the next.
        ConsoleCapture console;
        core.flushMessageQueue(c.batch);
        EXPECT_EQ(console.warnings().size(), c.warnings) << c.batch.toStdString();
    }
    EXPECT_EQ(calls, 0);
}

// An unusable element costs only itself, and the ones after it are still handled. Of the ten
// elements four reach the handler and six cause a warning. The object inside the nested array is
// not unpacked, although its handler exists.
TEST_F(WebJSBridgeBaseTest, MixedBatchHandlesEveryMessageInOrder)
{
    QList<QJsonValue> seen;
    core.messageHandlers().insert(u"h"_s,
                                  [&](const std::optional<QJsonValue> &data, const QVJBResponseCallback &) {
                                      // Puts a marker in place of absent data, so that it can be
                                      // told from the JSON null delivered by the last element.
                                      seen.append(data.value_or(QJsonValue(u"<nothing>"_s)));
                                  });
    ConsoleCapture console;
    flush(QJsonArray{
        1,
        QJsonObject{{u"handlerName"_s, u"h"_s}, {u"data"_s, 5}},
        u"text"_s,
        QJsonValue(),
        QJsonArray{QJsonObject{{u"handlerName"_s, u"h"_s}}},
        QJsonObject{{u"handlerName"_s, u"h"_s}},
        QJsonObject{{u"handlerName"_s, 7}},                            // a name that is no text
        QJsonObject{{u"handlerName"_s, u"h"_s}, {u"responseId"_s, 3}}, // an id that is no text: a call
        QJsonObject{{u"handlerName"_s, u"unknown"_s}},
        QJsonObject{{u"handlerName"_s, u"h"_s}, {u"data"_s, QJsonValue()}},
    });
    EXPECT_EQ(seen, (QList<QJsonValue>{5, u"<nothing>"_s, u"<nothing>"_s, QJsonValue()}));
    const QStringList warnings = console.warnings();
    EXPECT_EQ(console.count(u"Invalid number received: 1"_s), 1);
    EXPECT_EQ(console.count(u"Invalid string received: text"_s), 1);
    EXPECT_EQ(console.count(u"Invalid null received"_s), 1);
    EXPECT_EQ(console.count(u"Invalid array received"_s), 1);
    EXPECT_EQ(console.count(u"QVJBNoHandlerException, No handler for message from JS"_s), 2);
    // The counts above add up to 1 + 1 + 1 + 1 + 2 = 6, so this total rules out further warnings,
    // such as one for the numeric responseId.
    EXPECT_EQ(warnings.size(), 6);
}

// Five answers lead to three callback runs. The first answer for objc_cb_2 uses up its entry, so
// the repeat finds nothing, just like the unknown objc_cb_99. Answers may come in a different
// order from the calls.
TEST_F(WebJSBridgeBaseTest, AnswersReachTheirCallbackOnce)
{
    inject();
    // The optional keeps an answer without data (nullopt) apart from one whose data is null.
    QList<std::optional<QJsonValue>> answers;
    const QVJBResponseCallback record = [&](const std::optional<QJsonValue> &value) {
        answers.append(value);
    };
    core.sendData(1, record, u"a"_s);
    core.sendData(2, record, u"b"_s);
    core.sendData(3, record, u"c"_s);

    ConsoleCapture console;
    flush(QJsonArray{
        QJsonObject{{u"responseId"_s, u"objc_cb_2"_s}, {u"responseData"_s, QJsonObject{{u"ok"_s, true}}}},
        QJsonObject{{u"responseId"_s, u"objc_cb_2"_s}, {u"responseData"_s, u"again"_s}}, // already answered
        QJsonObject{{u"responseId"_s, u"objc_cb_99"_s}, {u"responseData"_s, u"nobody"_s}},
        QJsonObject{{u"responseId"_s, u"objc_cb_1"_s}, {u"handlerName"_s, u"a"_s}}, // no data
        QJsonObject{{u"responseId"_s, u"objc_cb_3"_s}, {u"responseData"_s, QJsonValue()}},
    });
    ASSERT_EQ(answers.size(), 3);
    EXPECT_EQ(answers[0], QJsonValue(QJsonObject{{u"ok"_s, true}}));
    EXPECT_EQ(answers[1], std::nullopt);
    EXPECT_EQ(answers[2], QJsonValue());
    EXPECT_TRUE(core.responseCallbacks().isEmpty());
    // The answer for objc_cb_1 also names a handler that is not registered. The missing warning
    // shows that a text responseId makes it an answer and the name is not looked up.
    EXPECT_TRUE(console.warnings().isEmpty()) << "unknown answers are dropped silently";
    EXPECT_TRUE(delegate.scripts.size() == 3) << "answers are not answered";
}

// The handler only stores its callback, and the test calls it after the batch is done, so an
// answer may come later than the handler's return. What the handler receives keeps absent and null
// data apart, but an answer does not: both nullopt and undefined go out as a null responseData.
TEST_F(WebJSBridgeBaseTest, PageCallsAreAnsweredThroughTheirCallback)
{
    inject();
    QVJBResponseCallback kept;
    std::optional<QJsonValue> received = QJsonValue(u"unset"_s);
    core.messageHandlers().insert(u"keep"_s,
                                  [&](const std::optional<QJsonValue> &data, const QVJBResponseCallback &cb) {
                                      received = data;
                                      kept = cb;
                                  });
    // The handler runs before flush() returns, so kept already holds the callback of this very
    // message when it is handed back.
    const auto callKeep = [&](QJsonObject message) {
        message.insert(u"handlerName"_s, u"keep"_s);
        flush(QJsonArray{message});
        return kept;
    };

    callKeep({{u"callbackId"_s, u"cb_1_1700000000000"_s}, {u"data"_s, 4}})(42);
    EXPECT_EQ(received, QJsonValue(4));
    callKeep({{u"callbackId"_s, u"cb_2_1700000000000"_s}})(std::nullopt);
    EXPECT_EQ(received, std::nullopt);
    callKeep({{u"callbackId"_s, u"cb_3_1700000000000"_s}, {u"data"_s, QJsonValue()}})(
        QJsonValue(QJsonValue::Undefined));
    EXPECT_EQ(received, QJsonValue());
    ASSERT_EQ(delegate.scripts.size(), 3);
    EXPECT_EQ(messageOf(delegate.scripts[0]),
              (QJsonObject{{u"responseId"_s, u"cb_1_1700000000000"_s}, {u"responseData"_s, 42}}));
    EXPECT_EQ(messageOf(delegate.scripts[1]),
              (QJsonObject{{u"responseId"_s, u"cb_2_1700000000000"_s}, {u"responseData"_s, QJsonValue()}}));
    EXPECT_EQ(messageOf(delegate.scripts[2]).value(u"responseData"_s), QJsonValue());

    // Without a callback id the handler gets the shared callback that sends nothing.
    QVJBResponseCallback first = callKeep({});
    first(1);
    QVJBResponseCallback second = callKeep({{u"data"_s, 2}});
    second(std::nullopt);
    EXPECT_EQ(delegate.scripts.size(), 3);

    // A kept callback outliving its core does nothing.
    QVJBResponseCallback orphan;
    // Lives outside the block so that its records can still be read after the other core is gone.
    FakeDelegate otherDelegate;
    {
        WebJSBridgeBase other;
        other.setDelegate(&otherDelegate);
        other.injectJavascriptFile();
        other.messageHandlers().insert(u"keep"_s, [&](const std::optional<QJsonValue> &,
                                                      const QVJBResponseCallback &cb) { orphan = cb; });
        other.flushMessageQueue(u"[{\"handlerName\":\"keep\",\"callbackId\":\"cb_9_1\"}]"_s);
    }
    // Removes the bridge script recorded by the injection, so anything found afterwards could only
    // come from the orphaned callback.
    otherDelegate.scripts.clear();
    orphan(1);
    EXPECT_TRUE(otherDelegate.scripts.isEmpty());
}

// The handler is looked up anew for each message: the first of the two runs the old one, which
// replaces itself, and the second, in the same batch, already gets the new one.
TEST_F(WebJSBridgeBaseTest, HandlersAreReplacedAndRemoved)
{
    QStringList calls;
    core.messageHandlers().insert(u"h"_s, [&](const std::optional<QJsonValue> &,
                                              const QVJBResponseCallback &) {
        calls.append(u"old"_s);
        // Replacing itself while running must not pull the running handler away.
        core.messageHandlers().insert(u"h"_s, [&](const std::optional<QJsonValue> &,
                                                  const QVJBResponseCallback &) { calls.append(u"new"_s); });
        // Uses the captured list after the map entry has been overwritten, so it needs the running
        // closure to be still alive.
        calls.append(u"old done"_s);
    });
    core.flushMessageQueue(u"[{\"handlerName\":\"h\"},{\"handlerName\":\"h\"}]"_s);
    EXPECT_EQ(calls, (QStringList{u"old"_s, u"old done"_s, u"new"_s}));
    core.messageHandlers().remove(u"h"_s);
    ConsoleCapture console;
    core.flushMessageQueue(u"[{\"handlerName\":\"h\"}]"_s);
    EXPECT_EQ(console.count(u"No handler for message from JS"_s), 1);
}

// Once the first handler has deleted the core, the rest of the batch is dropped. The second
// handler is registered under a valid name, so it would show up in calls if the loop went on.
TEST(WebJSBridgeBaseLifetime, AHandlerMayReleaseTheCoreInTheMiddleOfABatch)
{
    // The close handler is the one place that frees this object; a delete at the end of the test
    // would free it a second time.
    auto *core = new WebJSBridgeBase;
    QStringList calls;
    core->messageHandlers().insert(u"close"_s,
                                   [&](const std::optional<QJsonValue> &, const QVJBResponseCallback &) {
                                       calls.append(u"close"_s);
                                       delete core;
                                   });
    core->messageHandlers().insert(
        u"after"_s,
        [&](const std::optional<QJsonValue> &, const QVJBResponseCallback &) { calls.append(u"after"_s); });
    core->flushMessageQueue(u"[{\"handlerName\":\"close\"},{\"handlerName\":\"after\"}]"_s);
    EXPECT_EQ(calls, QStringList(u"close"_s));
}

// sendData() may be called from another thread, but the delegate is called on the main thread, and
// sendData() returns only after that call is over.
TEST_F(WebJSBridgeBaseTest, ScriptsRunOnTheMainThreadAndTheSenderWaits)
{
    inject();
    std::atomic<bool> sent{false};
    std::atomic<bool> ranBeforeReturn{false};
    std::thread sender([&] {
        core.sendData(u"from a worker"_s, {}, u"h"_s);
        // Reads the list on the worker straight after sendData() returns. A core that merely
        // posted the script and went on could be seen here with no script recorded.
        ranBeforeReturn = delegate.scripts.size() == 1;
        sent = true;
    });
    QElapsedTimer timer;
    timer.start();
    // The script can run only while this thread handles events, so joining the worker first would
    // leave each thread waiting for the other.
    while (!sent && timer.elapsed() < 10000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    sender.join();
    ASSERT_TRUE(sent);
    EXPECT_TRUE(ranBeforeReturn);
    ASSERT_EQ(delegate.threads.size(), 1);
    EXPECT_EQ(delegate.threads.first(), QCoreApplication::instance()->thread());
}

// Scheme and host decide together. Either scheme counts, in any letter case and with or without a
// final slash, but the host must match as a whole: a longer host that starts with the marker
// fails, and so does the marker in a path.
TEST(WebJSBridgeBaseMarkers, SignalAddresses)
{
    struct Case
    {
        const char *url;
        bool loaded;
        bool queue;
    };
    const Case cases[] = {
        {"https://__bridge_loaded__", true, false},
        {"https://__bridge_loaded__/", true, false},
        {"HTTPS://__BRIDGE_LOADED__/", true, false},
        {"qvjbscheme://__bridge_loaded__", true, false},
        {"https://__qvjb_queue_message__/", false, true},
        {"QvjbScheme://__QVJB_QUEUE_MESSAGE__", false, true},
        {"http://__bridge_loaded__", false, false},
        {"https://__bridge_loaded__.example.test/", false, false},
        {"https://example.test/__qvjb_queue_message__", false, false},
        {"about:blank", false, false},
    };
    for (const Case &c : cases) {
        const QUrl url(QString::fromLatin1(c.url));
        EXPECT_EQ(WebJSBridgeBase::isBridgeLoadedURL(url), c.loaded) << c.url;
        EXPECT_EQ(WebJSBridgeBase::isQueueMessageURL(url), c.queue) << c.url;
        EXPECT_EQ(WebJSBridgeBase::isQVJSBridgeURL(url), c.loaded || c.queue) << c.url;
    }
    // Looks at the scheme alone, so it accepts ordinary web addresses too and can't tell a bridge
    // signal by itself.
    EXPECT_TRUE(WebJSBridgeBase::isSchemeMatch(QUrl(u"https://example.test"_s)));
    EXPECT_FALSE(WebJSBridgeBase::isSchemeMatch(QUrl(u"file:///tmp"_s)));

    ConsoleCapture console;
    WebJSBridgeBase().logUnkownMessage(QUrl(u"https://__qvjb_other__/x"_s));
    EXPECT_EQ(
        console.warnings(),
        QStringList(u"QVJSBridge: WARNING: Received unknown QVJSBridge command https://__qvjb_other__/x"_s));
}

// Failure is nullopt and the text null is a JSON null, so callers can tell them apart. The text
// 1,2 would be a valid list inside brackets, which is why it must not pass as a single value.
TEST(WebJSBridgeBaseJson, ValuesOfEveryKind)
{
    struct Case
    {
        QString text;
        std::optional<QJsonValue> value;
    };
    const QList<Case> cases = {
        {u"[1,\"a\"]"_s, QJsonArray{1, u"a"_s}},
        {u"{\"k\":null}"_s, QJsonObject{{u"k"_s, QJsonValue()}}},
        {u"12.5"_s, 12.5},
        {u"\"text\""_s, u"text"_s},
        {u"true"_s, true},
        {u"null"_s, QJsonValue()},
        {u" 7 "_s, 7},
        {u""_s, std::nullopt},
        {u"1,2"_s, std::nullopt},
        {u"1],[2"_s, std::nullopt},
        {u"{"_s, std::nullopt},
        {u"garbage"_s, std::nullopt},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(WebJSBridgeBase::_deserializeMessageJSON(c.text), c.value) << c.text.toStdString();
        if (c.value) {
            // Writing a value and reading it again must give the same value, scalars included,
            // although they are neither an object nor a list.
            EXPECT_EQ(
                WebJSBridgeBase::_deserializeMessageJSON(WebJSBridgeBase::_serializeMessage(*c.value, true)),
                c.value);
        }
    }
    EXPECT_EQ(WebJSBridgeBase::_serializeMessage(QJsonObject{{u"a"_s, 1}}, false), u"{\"a\":1}"_s);
    EXPECT_EQ(WebJSBridgeBase::_serializeMessage(u"x\"y"_s, false), u"\"x\\\"y\""_s);
}

class WebJSBridgeBaseLogTest : public WebJSBridgeBaseTest
{
protected:
    void SetUp() override { WebJSBridgeBase::enableLogging(); }
    // Without this the length of 3 set by one test would cut the lines of the next, and
    // LongTextsAreCut counts on 500 without setting it.
    void TearDown() override
    {
        WebJSBridgeBase::setLogMaxLength(500);
        WebJSBridgeBase::setLogFilter({});
    }
};

// The limit is inclusive: 600 characters are cut to 500 plus the mark, while exactly 500 stay
// whole.
TEST_F(WebJSBridgeBaseLogTest, LongTextsAreCut)
{
    ConsoleCapture console;
    const QString six = QString(600, u'x');
    const QString five = QString(500, u'y');
    WebJSBridgeBase::_log(u"SEND"_s, six);
    WebJSBridgeBase::_log(u"SEND"_s, five);
    EXPECT_EQ(console.infos(),
              (QStringList{u"QVJB SEND: "_s + six.left(500) + u" [...]"_s, u"QVJB SEND: "_s + five}));

    // The legacy entry keeps the low 32 bits of its length.
    QVJSBridge::setLogMaxLength(0x100000000LL + 3);
    EXPECT_EQ(WebJSBridgeBase::logMaxLength(), 3);
    console.clear();
    inject();
    // No handler is registered, so this also causes a warning, but the check below reads only the
    // info lines.
    core.flushMessageQueue(u"[{\"handlerName\":\"h\"}]"_s);
    core.sendData(std::nullopt, {}, u"h"_s);
    // Three characters remain of each text. A received message is logged indented, so they are a
    // brace, a line feed and a space; a sent one is logged compact, so they are a brace, a quote
    // and h.
    EXPECT_EQ(console.infos(), (QStringList{u"QVJB RCVD: {\n  [...]"_s, u"QVJB SEND: {\"h [...]"_s}));
}

TEST_F(WebJSBridgeBaseLogTest, FilterMasksNestedJsonText)
{
    // Handles a single object and does not look inside it, so the core has to walk nested objects,
    // lists and JSON held in strings and apply it at each level.
    WebJSBridgeBase::setLogFilter([](const QJsonObject &object) {
        QJsonObject masked = object;
        if (masked.contains(u"token"_s))
            masked.insert(u"token"_s, u"***"_s);
        return masked;
    });
    ConsoleCapture console;
    inject();
    // JSON text inside a string, with a further JSON text in its inner field, so secret-two lies
    // two strings deep.
    const QString payload =
        u"{\"channelID\":12,\"token\":\"secret-one\",\"inner\":\"{\\\"token\\\":\\\"secret-two\\\"}\"}"_s;
    flush(QJsonArray{
        QJsonObject{{u"handlerName"_s, u"enter"_s}, {u"data"_s, QJsonObject{{u"data"_s, payload}}}},
        QJsonObject{{u"handlerName"_s, u"enter"_s},
                    {u"data"_s, QJsonArray{QJsonObject{{u"token"_s, u"secret-three"_s}}}}},
    });
    core.sendData(QJsonObject{{u"token"_s, u"secret-four"_s}}, {}, u"getUserInfo"_s);

    const QStringList lines = console.infos() + console.warnings();
    ASSERT_EQ(lines.size(), 5); // two received, two without handler, one sent
    for (const QString &line : lines) {
        EXPECT_FALSE(line.contains(u"secret"_s)) << line.toStdString();
        EXPECT_TRUE(line.contains(u"***"_s)) << line.toStdString();
    }
    // Masking replaces the one value and leaves its neighbours readable, instead of dropping the
    // whole text.
    EXPECT_TRUE(lines.join(u'\n').contains(u"channelID"_s));
    ASSERT_EQ(delegate.scripts.size(), 1);
    EXPECT_EQ(messageOf(delegate.scripts.first()).value(u"data"_s).toObject().value(u"token"_s),
              u"secret-four"_s)
        << "only the log is masked";
}

} // namespace
