;(function () {
    // Runs in a script world of its own, after the web channel's client script. The page's bridge
    // hands its queue over with a cancelable 'qvjb:batch' event on the document, and the set-up
    // script asks for the bridge with 'qvjb:loaded'; cancelling says the message is taken. Page
    // scripts and frames never see the channel itself.
    if (typeof qt === 'undefined' || !qt.webChannelTransport) {
        return;
    }
    // Each write of a receiver property is one message to the native side, not answered.
    var receiver = null;
    var absent = false;
    var held = [];

    new QWebChannel(qt.webChannelTransport, function (channel) {
        receiver = channel.objects.jsBridge || null;
        absent = !receiver;
        if (absent && held.length) {
            console.log('jsBridge: WARNING: the page\'s web channel has no bridge; ' + held.length +
                ' messages are lost');
        }
        for (var i = 0; receiver && i < held.length; i++) {
            held[i](receiver);
        }
        held = [];
    });

    function send(write) {
        if (receiver) {
            write(receiver);
        } else {
            held.push(write);
        }
    }

    // Answers the bridge's question whether a channel is here.
    document.addEventListener('qvjb:channel', function (event) {
        if (!absent) {
            event.preventDefault();
        }
    });
    document.addEventListener('qvjb:batch', function (event) {
        if (absent || typeof event.detail !== 'string') {
            return;
        }
        event.preventDefault();
        var batch = event.detail;
        send(function (to) {
            to.batch = batch;
        });
    });
    document.addEventListener('qvjb:loaded', function (event) {
        if (absent) {
            return;
        }
        event.preventDefault();
        send(function (to) {
            to.loaded = true;
        });
    });
})();
