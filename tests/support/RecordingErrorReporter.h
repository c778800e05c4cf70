#pragma once

#include "platform/Reporting.h"

#include <vector>

// Records the string-table ids reported to the error reporter; installed for its lifetime.
class CRecordingErrorReporter : public IErrorReporter
{
public:
    CRecordingErrorReporter() { SetErrorReporter(this); }
    ~CRecordingErrorReporter() override { SetErrorReporter(nullptr); }
    CRecordingErrorReporter(const CRecordingErrorReporter&) = delete;
    CRecordingErrorReporter& operator=(const CRecordingErrorReporter&) = delete;

    void ReportErrorById(int id) override { ids.push_back(id); }
    std::vector<int> ids;
};
