// The page scripts of the bridge.
#pragma once

#include <QString>

// Any thread.
/// The set-up script: add it to every page that carries a bridge, at document creation, main frame
/// only. It defines setupQVJSBridge() and asks the native side for the bridge script.
QString SteupBridge_JS();

/// The bridge script: makes the page object jsBridge. The core runs it when the page asks for it.
QString Bridge_JS();

/// The web channel's client script followed by the bridge's end of the message channel, for the
/// channel's own script world of the main frame. WKMessageChannel puts it into the page.
QString BridgeChannel_JS();
