;(function () {
    // Pages call setupQVJSBridge(callback) to reach the bridge once it exists. The first call asks the
    // native side for the bridge script: over the bridge's message channel where it serves the page,
    // elsewhere by pointing a hidden frame at the bridge-loaded address.
    window.setupQVJSBridge = function (callback) {
        if (window.jsBridge) {
            return callback(window.jsBridge);
        }
        if (window.QVJBCallbacks) {
            window.QVJBCallbacks.push(callback);
            return;
        }
        window.QVJBCallbacks = [callback];
        var attach = function () {
            // The channel's script answers by cancelling; it is in place once the root element is.
            if (!document.dispatchEvent(new CustomEvent('qvjb:loaded', { cancelable: true }))) {
                return;
            }
            var QVJBIframe = document.createElement('iframe');
            QVJBIframe.style.display = 'none';
            QVJBIframe.src = 'https://__bridge_loaded__';
            document.documentElement.appendChild(QVJBIframe);
            setTimeout(function () {
                QVJBIframe.remove();
            }, 0);
        };
        if (document.documentElement) {
            attach();
            return;
        }
        // At document creation there is no root element yet, and the channel's script may run after this
        // one. Mutation observers run before the parser runs the page's first script, so the
        // request is on its way by then.
        var observer = new MutationObserver(function () {
            if (document.documentElement) {
                observer.disconnect();
                attach();
            }
        });
        observer.observe(document, { childList: true });
    };

    // Native calls to names that have no page handler run the page's global function of that name,
    // with the call's data as its argument when it has any.
    window.setupQVJSBridge(function (bridge) {
        bridge.register('AutoAction', function (data, responseCallback) {
            if (!data || !data.funcName) {
                return;
            }
            var parameter = data.parameter;
            var hasParameter = parameter !== undefined && parameter !== null;
            var expression = data.funcName + (hasParameter ? '(' + parameter + ')' : '()');
            var value = (0, eval)(expression);
            if (responseCallback) {
                responseCallback(value);
            }
        });
    });
})();
