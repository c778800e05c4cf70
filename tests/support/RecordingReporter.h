#pragma once

#include "platform/Reporting.h"

#include <vector>

// Installs itself as the error reporter for its lifetime and keeps the ids reported to it, so a
// test can see which refusals an operation reported, and how often. The reporter it replaced
// comes back afterwards (a window test's application keeps reporting to the user).
class RecordingReporter : public IErrorReporter
{
public:
    RecordingReporter() : m_previous(&ErrorReporter()) { SetErrorReporter(this); }
    ~RecordingReporter() override { SetErrorReporter(m_previous); }
    RecordingReporter(const RecordingReporter&) = delete;
    RecordingReporter& operator=(const RecordingReporter&) = delete;
    void ReportErrorById(int id) override { ids.push_back(id); }
    std::vector<int> ids;

private:
    IErrorReporter* m_previous;
};
