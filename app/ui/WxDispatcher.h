#pragma once

#include "platform/Dispatcher.h"

// Runs posted tasks on the user-interface thread through wxApp::CallAfter, which is safe to
// call from any thread.
class CWxDispatcher : public IDispatcher
{
public:
    void Post(std::function<void()> task) override;
};
