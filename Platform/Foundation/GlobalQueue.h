// Work for Qt's global thread pool, handed over through a standard mutex: Qt's pool queue is
// guarded by its own futex lock, which ThreadSanitizer cannot see, so what the work captured
// would look unordered between the thread that queued it and the thread that runs it.
#pragma once

#include <functional>

// Any thread. Runs the work once on a thread of the global pool.
void dispatchToGlobalQueue(std::function<void()> work);
