// What the first windows and the first request would otherwise wait for on the main thread, started on
// a pool thread while the main thread connects to the display, sets up the log and builds the login
// window.
#pragma once

// Main thread, before the application object exists: the system's font configuration is read on a pool
// thread while the application connects to the display.
void startFontConfigurationWarmUp();

// Main thread, once the application object exists: the font database and the fallback fonts, the SVG
// image plugin, the TLS backend and the network status plugins.
void startWarmUp();

// Main thread, before the first window: waits until the font configuration has been read, so that the
// first text's font lookup does not read it a second time beside the pool thread.
void awaitFontConfiguration();
