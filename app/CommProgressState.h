#pragma once

#include <string>

// What the communication progress dialog shows; written by worker threads and read by the
// dialog, always under CProgressService's lock.
struct CommProgressState
{
    bool m_visible = false;
    int m_percent = 0;
    bool m_showCancel = false;
    bool m_showBar = false;
    bool m_showIrda = false;
    int m_irdaState = 0; // 0 not aligned, 2 aligned
    std::string m_text[3];
};
