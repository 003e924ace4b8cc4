// What the first windows and the first request would otherwise wait for on the main thread, started on
// a pool thread while the main thread sets up the log and builds the login window.
#pragma once

// Main thread, once the application object exists.
void startWarmUp();
