// What the whiteboard link tells its listeners.
#pragma once

#include "Corvalo/Messages/PPTModel.h"

#include <memory>

// Calls arrive on the link's thread "PPTSocket"; a listener moves to the main thread before it
// touches views.
class PPTManagerDelegate
{
public:
    virtual ~PPTManagerDelegate() = default;

    // A whiteboard message of another member.
    virtual void universalPPTModel(const std::shared_ptr<PPTModel> &model) {}
};
