#pragma once

#include "platform/Reporting.h"

#include <vector>

// Installs itself as the error reporter for its lifetime and keeps the ids reported to it, so a
// test can see which refusals an operation reported, and how often.
class RecordingReporter : public IErrorReporter
{
public:
    RecordingReporter() { SetErrorReporter(this); }
    ~RecordingReporter() override { SetErrorReporter(nullptr); }
    RecordingReporter(const RecordingReporter&) = delete;
    RecordingReporter& operator=(const RecordingReporter&) = delete;
    void ReportErrorById(int id) override { ids.push_back(id); }
    std::vector<int> ids;
};
