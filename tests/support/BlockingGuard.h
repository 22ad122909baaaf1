// Ends the test process if the code under test blocks, instead of hanging the run.
#pragma once

#include <unistd.h>

class BlockingGuard {
public:
    BlockingGuard() { alarm(20); }
    ~BlockingGuard() { alarm(0); }
    BlockingGuard(const BlockingGuard&) = delete;
    BlockingGuard& operator=(const BlockingGuard&) = delete;
};
