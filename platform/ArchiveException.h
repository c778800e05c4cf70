#pragma once

#include <stdexcept>
#include <string>

// Failure of an archive read or write. The cause numbers are the ones the stored
// formats' readers have always reported, so messages and logs stay comparable.
class CArchiveException : public std::runtime_error
{
public:
    enum Cause {
        none = 0,
        genericException = 1,
        readOnly = 2,
        endOfFile = 3,
        writeOnly = 4,
        badIndex = 5,
        badClass = 6,
        badSchema = 7,
    };

    explicit CArchiveException(Cause cause, const std::string& what = {});

    Cause m_cause;

    static const char* CauseText(Cause cause);
};

// A load abandoned after its reason was already reported to the user (no second message).
class CUserException : public std::runtime_error
{
public:
    CUserException() : std::runtime_error("operation abandoned") {}
};
