/*
 * Keeps a schema's descriptive record and moves it to and from an archive, field by field in a
 * fixed order. Saving has one form, with dates as 32-bit seconds. Loading chooses the date form by
 * the archive's object schema, and the older text dates are parsed byte by byte in ReadTextDate,
 * where damaged text ends in an exception. The text setters share one length check, and the two
 * formatters turn the version and the dates into display text.
 */
#include "schema/SchemaProperties.h"

#include "platform/Archive.h"

#include <cctype>
#include <charconv>

namespace {
// Length caps for the parts of a text date, so damaged bytes fail fast.
constexpr size_t kMaxMonthWordLength = 16;
// Counts every character before the comma, leading zeros and stray signs included.
constexpr size_t kMaxDayLength = 8;

[[noreturn]] void ThrowBadDate()
{
    throw CArchiveException(CArchiveException::genericException, "damaged date in schema properties");
}

// The month of an English month name, told apart by its first letters; 0 when none matches.
int MonthOfWord(const std::string& word)
{
    // Past the end of the word this yields '\0', which matches no month, so an empty or cut-off
    // word ends at 0. The cast to unsigned char keeps tolower defined for bytes above 127.
    auto letter = [&](size_t i) {
        return i < word.size() ? static_cast<char>(std::tolower(static_cast<unsigned char>(word[i]))) : '\0';
    };
    switch (letter(0)) {
    case 'd':
        return 12;
    case 'f':
        return 2;
    case 'n':
        return 11;
    case 'o':
        return 10;
    case 's':
        return 9;
    case 'a':
        // April and August part at the second letter.
        return letter(1) == 'p' ? 4 : letter(1) == 'u' ? 8 : 0;
    case 'j':
        if (letter(1) == 'a')
            return 1;
        // June and July agree up to the third letter, which decides between 6 and 7.
        if (letter(1) == 'u')
            return letter(2) == 'n' ? 6 : letter(2) == 'l' ? 7 : 0;
        return 0;
    // March and May share "ma", so the third letter decides.
    case 'm':
        return letter(2) == 'r' ? 3 : letter(2) == 'y' ? 5 : 0;
    default:
        return 0;
    }
}

// Clamps instead of wrapping: -5 is stored as 0 and 5,000,000,000 as 4,294,967,295. A bare cast
// would turn -5 into 4,294,967,291, a date in the year 2106.
uint32_t StoredTime(CSchemaProperties::Time t)
{
    if (t < 0)
        return 0;
    if (t > static_cast<CSchemaProperties::Time>(UINT32_MAX))
        return UINT32_MAX;
    return static_cast<uint32_t>(t);
}

CSchemaProperties::Time Now()
{
    return static_cast<CSchemaProperties::Time>(std::time(nullptr));
}
} // namespace

std::string FileNameOfPath(const std::string& path)
{
    const size_t pos = path.find_last_of("/\\");
    return pos == std::string::npos ? path : path.substr(pos + 1);
}

CSchemaProperties::CSchemaProperties()
{
    Reset();
}

void CSchemaProperties::Reset()
{
    // The clock is read once, so all three dates are equal and WasDownloaded starts out false.
    Reset(Now());
}

void CSchemaProperties::Reset(Time now)
{
    m_version = kCurrentVersion;
    m_title.clear();
    m_fileName.clear();
    m_author.clear();
    m_revision.clear();
    m_notes.clear();
    m_creationDate = now;
    m_lastModifiedDate = now;
    m_downloadDate = now;
}

void CSchemaProperties::Serialize(CArchive& ar)
{
    // The order and widths here must match the reads below, since nothing in the record marks
    // where a field begins.
    if (ar.IsStoring()) {
        ar.WriteU16(m_version);
        ar.WriteCountedU16(m_title);
        ar.WriteCountedU16(m_fileName);
        ar.WriteCountedU16(m_author);
        ar.WriteCountedU16(m_revision);
        ar.WriteCountedU16(m_notes);
        ar.WriteU32(StoredTime(m_creationDate));
        ar.WriteU32(StoredTime(m_lastModifiedDate));
        ar.WriteU32(StoredTime(m_downloadDate));
        return;
    }

    const uint32_t fileVersion = ar.GetObjectSchema();
    // Read into locals so that a damaged record leaves this one as it was.
    const uint16_t version = ar.ReadU16();
    std::string title = ar.ReadCountedU16();
    std::string fileName = ar.ReadCountedU16();
    std::string author = ar.ReadCountedU16();
    std::string revision = ar.ReadCountedU16();
    std::string notes = ar.ReadCountedU16();
    // Filled in stored order: creation, last modified, download. Binary dates are read as
    // unsigned, so those after January 2038 stay positive.
    Time dates[3];
    for (Time& d : dates)
        d = fileVersion >= 190 ? static_cast<Time>(ar.ReadU32()) : ReadTextDate(ar);

    m_version = version;
    m_title = std::move(title);
    m_fileName = std::move(fileName);
    m_author = std::move(author);
    m_revision = std::move(revision);
    m_notes = std::move(notes);
    m_creationDate = dates[0];
    m_lastModifiedDate = dates[1];
    m_downloadDate = dates[2];
}

bool CSchemaProperties::SetText(std::string& field, const std::string& text)
{
    if (text.size() > kMaxTextLength)
        return false;
    field = text;
    return true;
}

bool CSchemaProperties::SetTitle(const std::string& text)
{
    return SetText(m_title, text);
}

bool CSchemaProperties::SetAuthor(const std::string& text)
{
    return SetText(m_author, text);
}

bool CSchemaProperties::SetRevision(const std::string& text)
{
    return SetText(m_revision, text);
}

bool CSchemaProperties::SetNotes(const std::string& text)
{
    return SetText(m_notes, text);
}

bool CSchemaProperties::SetFileNameFromPath(const std::string& path)
{
    // The length limit applies to the last component alone, so a very long path with a short file
    // name is accepted.
    return SetText(m_fileName, FileNameOfPath(path));
}

std::string CSchemaProperties::GetVersionText() const
{
    // Version 212 gives "2.120000" and the largest, 65535, gives "655.350000", so 32 characters
    // always suffice. to_chars writes no terminator, hence the end pointer below.
    char buffer[32];
    const auto result =
        std::to_chars(buffer, buffer + sizeof buffer, m_version * 0.01, std::chars_format::fixed, 6);
    return std::string(buffer, result.ptr);
}

std::string CSchemaProperties::FormatDate(Time t)
{
    const std::time_t tt = static_cast<std::time_t>(t);
    // localtime_r fails when the year does not fit its field, and the result is then empty. Months
    // count from 0 and years from 1900, so 2 and 99 print as 3 and 1999.
    std::tm local{};
    if (localtime_r(&tt, &local) == nullptr)
        return {};
    return std::to_string(local.tm_mon + 1) + "/" + std::to_string(local.tm_mday) + "/" +
           std::to_string(local.tm_year + 1900);
}

CSchemaProperties::Time CSchemaProperties::ReadTextDate(CArchive& ar)
{
    std::string word;
    // The text has no length in front, so it is read up to its separator, which is consumed. A
    // seventeenth character without a space raises the exception.
    for (;;) {
        const char c = static_cast<char>(ar.ReadU8());
        if (c == ' ')
            break;
        if (word.size() >= kMaxMonthWordLength)
            ThrowBadDate();
        word.push_back(c);
    }
    const int month = MonthOfWord(word);
    if (month == 0)
        ThrowBadDate();

    std::string dayText;
    for (;;) {
        const char c = static_cast<char>(ar.ReadU8());
        if (c == ',')
            break;
        if (dayText.size() >= kMaxDayLength)
            ThrowBadDate();
        dayText.push_back(c);
    }
    int day = 0;
    // from_chars skips no blanks and reports an error for empty text, so both "" and " 5" are
    // refused.
    const auto dayResult = std::from_chars(dayText.data(), dayText.data() + dayText.size(), day);
    if (dayResult.ec != std::errc() || day < 1 || day > 31)
        ThrowBadDate();

    // Skips the single byte between the comma and the year.
    ar.ReadU8();
    const std::string yearText = ar.ReadFixed(4);
    int year = 0;
    for (char c : yearText) {
        if (c < '0' || c > '9')
            ThrowBadDate();
        year = year * 10 + (c - '0');
    }

    // "March 5, 1999" becomes tm_year 99, tm_mon 2, tm_mday 5. Noon keeps an hour's clock change
    // from shifting the day, and -1 lets mktime work out whether daylight time applies.
    std::tm tm{};
    tm.tm_year = year - 1900;
    tm.tm_mon = month - 1;
    tm.tm_mday = day;
    tm.tm_hour = 12;
    tm.tm_isdst = -1;
    const std::time_t t = std::mktime(&tm);
    if (t == static_cast<std::time_t>(-1))
        ThrowBadDate();
    return static_cast<Time>(t);
}
