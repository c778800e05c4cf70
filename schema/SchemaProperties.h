#pragma once

#include <cstddef>
#include <cstdint>
#include <ctime>
#include <string>

class CArchive;

// The last component of a path, split at '/' and at '\' (the whole text when it has neither;
// empty when the path ends in a separator).
std::string FileNameOfPath(const std::string& path);

// Descriptive data of a schema: the program version that last wrote it, title, file name,
// author, revision, notes and three dates. The password lock lives in the document, not here.
class CSchemaProperties
{
  public:
    // Dates are seconds since 1 January 1970 (UTC).
    using Time = int64_t;

    static constexpr uint16_t kCurrentVersion = 212;
    // Texts are stored with a 16-bit length.
    static constexpr size_t kMaxTextLength = 0xFFFF;

    CSchemaProperties();

    // Version 212, empty texts, every date set to now.
    void Reset();
    void Reset(Time now);

    // Writes the current form (binary dates); reads every form from the archive's object schema
    // (text dates before version 190).
    void Serialize(CArchive& ar);

    uint16_t GetVersion() const { return m_version; }
    const std::string& GetTitle() const { return m_title; }
    const std::string& GetFileName() const { return m_fileName; }
    const std::string& GetAuthor() const { return m_author; }
    const std::string& GetRevision() const { return m_revision; }
    const std::string& GetNotes() const { return m_notes; }
    Time GetCreationDate() const { return m_creationDate; }
    Time GetLastModifiedDate() const { return m_lastModifiedDate; }
    Time GetDownloadDate() const { return m_downloadDate; }
    // A new schema carries its creation time as its download date; only an export moves the
    // download date past the creation date.
    bool WasDownloaded() const { return m_downloadDate > m_creationDate; }

    // The text setters refuse (return false, keep the old text) a text above 65,535 bytes,
    // which the stored form cannot hold.
    bool SetTitle(const std::string& text);
    bool SetAuthor(const std::string& text);
    bool SetRevision(const std::string& text);
    bool SetNotes(const std::string& text);
    bool SetFileNameFromPath(const std::string& path);

    void SetVersion(uint16_t version) { m_version = version; }
    void SetCreationDate(Time t) { m_creationDate = t; }
    void SetLastModifiedDate(Time t) { m_lastModifiedDate = t; }
    void SetDownloadDate(Time t) { m_downloadDate = t; }

    // The version as the properties dialog shows it: version times 0.01 with six decimals.
    std::string GetVersionText() const;
    // A date as the properties dialog shows it: local month/day/year.
    static std::string FormatDate(Time t);

    // A date of the older text form ("March 5, 1999"): noon of that day, local time. Raises
    // an archive exception when the text is not such a date.
    static Time ReadTextDate(CArchive& ar);

  private:
    static bool SetText(std::string& field, const std::string& text);

    uint16_t m_version = kCurrentVersion;
    std::string m_title;
    std::string m_fileName;
    Time m_creationDate = 0;
    Time m_lastModifiedDate = 0;
    Time m_downloadDate = 0;
    std::string m_author;
    std::string m_revision;
    std::string m_notes;
};
