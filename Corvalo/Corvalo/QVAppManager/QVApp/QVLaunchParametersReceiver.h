// A controller that takes a URL launch's parameters itself once they are stored in QVApp: the timetable
// authorises the entry, the classroom restarts with them.
#pragma once

// Main thread.
class QVLaunchParametersReceiver
{
public:
    virtual ~QVLaunchParametersReceiver() = default;
    virtual void launchParametersArrived() = 0;
};
