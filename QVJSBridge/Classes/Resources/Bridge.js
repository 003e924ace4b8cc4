;(function () {
    if (window.jsBridge) {
        return;
    }
    if (!window.onerror) {
        window.onerror = function (message, url, line) {
            console.log('jsBridge: ERROR:' + message + '@' + url + ':' + line);
        };
    }

    var scheme = 'https';
    var queueMessageHost = '__qvjb_queue_message__';
    var messagingIframe = null;
    var signalsOfFrame = 0;
    var sendMessageQueue = [];
    var messageHandlers = Object.create(null);
    var responseCallbacks = Object.create(null);
    var uniqueId = 1;
    var dispatchThroughTimer = true;
    var laterTasks = [];
    var laterChannel = new MessageChannel();

    // Zero-delay tasks, run in order. The engine holds setTimeout(0) back for a millisecond or more;
    // a message channel runs the next task as soon as the page's thread is free.
    laterChannel.port1.onmessage = function () {
        laterTasks.shift()();
    };
    function later(task) {
        laterTasks.push(task);
        laterChannel.port2.postMessage(null);
    }

    // Where the bridge's message channel serves the page, the queue goes to the native side in one
    // message, from a microtask so that the calls of one task travel together. Elsewhere pointing the
    // hidden frame at the queue address makes the native side fetch the queue.
    var channelHere = !document.dispatchEvent(new CustomEvent('qvjb:channel', { cancelable: true }));
    var channelSendQueued = false;

    function sendThroughChannel() {
        channelSendQueued = false;
        if (sendMessageQueue.length === 0) {
            return;
        }
        var batch = sendMessageQueue;
        sendMessageQueue = [];
        var event = new CustomEvent('qvjb:batch', { detail: JSON.stringify(batch), cancelable: true });
        if (!document.dispatchEvent(event)) {
            return;
        }
        // Nobody took it (a reopened document loses its listeners): the frame signals from now on.
        channelHere = false;
        sendMessageQueue = batch.concat(sendMessageQueue);
        signalThroughFrame();
    }

    function signalNative() {
        if (!channelHere) {
            signalThroughFrame();
        } else if (!channelSendQueued) {
            channelSendQueued = true;
            queueMicrotask(sendThroughChannel);
        }
    }

    // The engine stops a frame that navigates more than 200 times in 10 seconds, so a busy page gets a
    // fresh frame every 100 signals; the queue stays whole, and the next signal fetches all of it.
    function signalThroughFrame() {
        if (!messagingIframe || signalsOfFrame === 100) {
            var previous = messagingIframe;
            messagingIframe = document.createElement('iframe');
            messagingIframe.style.display = 'none';
            document.documentElement.appendChild(messagingIframe);
            signalsOfFrame = 0;
            if (previous) {
                setTimeout(function () {
                    previous.remove();
                }, 0);
            }
        }
        signalsOfFrame++;
        messagingIframe.src = scheme + '://' + queueMessageHost;
    }

    function doSend(message, responseCallback) {
        if (responseCallback) {
            var callbackId = 'cb_' + uniqueId++ + '_' + new Date().getTime();
            responseCallbacks[callbackId] = responseCallback;
            message.callbackId = callbackId;
        }
        sendMessageQueue.push(message);
        signalNative();
    }

    function dispatchMessageFromObjC(messageJSON) {
        var message = JSON.parse(messageJSON);
        if (message.responseId !== undefined) {
            var waiting = responseCallbacks[message.responseId];
            if (!waiting) {
                return;
            }
            delete responseCallbacks[message.responseId];
            waiting(message.responseData);
            return;
        }
        var responseCallback;
        if (message.callbackId !== undefined) {
            var callbackId = message.callbackId;
            responseCallback = function (responseData) {
                doSend({ handlerName: message.handlerName, responseId: callbackId, responseData: responseData });
            };
        }
        var handler = typeof message.handlerName === 'string' ? messageHandlers[message.handlerName] : undefined;
        if (handler) {
            handler(message.data, responseCallback);
            return;
        }
        var autoAction = messageHandlers.AutoAction;
        if (autoAction) {
            autoAction({ funcName: message.handlerName, parameter: message.data }, responseCallback);
            return;
        }
        console.log('jsBridge: WARNING: no page handler takes the native message: ' + messageJSON);
    }

    window.jsBridge = {
        register: function (handlerName, handler) {
            messageHandlers[handlerName] = handler;
        },
        call: function (handlerName, data, responseCallback) {
            if (arguments.length === 2 && typeof data === 'function') {
                responseCallback = data;
                data = null;
            }
            doSend({ handlerName: handlerName, data: data }, responseCallback);
        },
        disableJavscriptAlertBoxSafetyTimeout: function () {
            dispatchThroughTimer = false;
        },
        _fetchQueue: function () {
            var text = JSON.stringify(sendMessageQueue);
            sendMessageQueue = [];
            return text;
        },
        _handleMessageFromObjC: function (messageJSON) {
            if (dispatchThroughTimer) {
                later(function () {
                    dispatchMessageFromObjC(messageJSON);
                });
            } else {
                dispatchMessageFromObjC(messageJSON);
            }
        }
    };

    signalNative();

    window.jsBridge.register('_disableJavascriptAlertBoxSafetyTimeout', function () {
        window.jsBridge.disableJavscriptAlertBoxSafetyTimeout();
    });

    // Queued before any native message that waits for this script, so the page's handlers are in place.
    later(function () {
        var callbacks = window.QVJBCallbacks || [];
        delete window.QVJBCallbacks;
        for (var i = 0; i < callbacks.length; i++) {
            callbacks[i](window.jsBridge);
        }
    });
})();
