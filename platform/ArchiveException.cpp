/*
 * Builds the text of archive errors from a fixed phrase per cause and an optional detail.
 */
#include "platform/ArchiveException.h"

// badIndex with the detail "section marker mismatch" reads "damaged file (bad section or index):
// section marker mismatch"; without a detail the colon is dropped.
CArchiveException::CArchiveException(Cause cause, const std::string& what)
    : std::runtime_error(what.empty() ? std::string(CauseText(cause)) : std::string(CauseText(cause)) + ": " + what),
      m_cause(cause)
{
}

const char* CArchiveException::CauseText(Cause cause)
{
    switch (cause) {
    case none: return "no error";
    case genericException: return "archive error";
    case readOnly: return "archive is read-only";
    case endOfFile: return "unexpected end of file";
    case writeOnly: return "archive is write-only";
    case badIndex: return "damaged file (bad section or index)";
    case badClass: return "damaged file (unknown object type)";
    case badSchema: return "unsupported file version";
    }
    // Reached only by a number cast to Cause that matches no enumerator.
    return "archive error";
}
