;(function () {
    // Pages call setupQVJSBridge(callback) to reach the bridge once it exists. The first call asks the
    // native side for the bridge script by pointing a hidden frame at the bridge-loaded address.
    window.setupQVJSBridge = function (callback) {
        if (window.jsBridge) {
            return callback(window.jsBridge);
        }
        if (window.QVJBCallbacks) {
            window.QVJBCallbacks.push(callback);
            return;
        }
        window.QVJBCallbacks = [callback];
        var QVJBIframe = document.createElement('iframe');
        QVJBIframe.style.display = 'none';
        QVJBIframe.src = 'https://__bridge_loaded__';
        var attach = function () {
            document.documentElement.appendChild(QVJBIframe);
            setTimeout(function () {
                QVJBIframe.remove();
            }, 0);
        };
        if (document.documentElement) {
            attach();
            return;
        }
        // At document creation there is no root element yet. Mutation observers run before the parser
        // runs the page's first script, so the frame is in place by then.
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
