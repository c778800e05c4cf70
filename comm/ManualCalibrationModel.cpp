/*
 * Keeps a count and a shown text for each calibration point, between the dialog's texts and a
 * private copy of the record. Edits pass through TakeTexts into the counts, and reach the record
 * only through ApplyToRecord, which Export runs itself. Received data goes into the selected row's
 * counts and texts first. Counts decide; texts are always formatted from them.
 */
#include "comm/ManualCalibrationModel.h"

#include "comm/CalibrationLog.h"
#include "comm/CalibrationThread.h"
#include "platform/Reporting.h"

#include <charconv>
#include <cmath>
#include <cstdio>

namespace {

constexpr int kExported = 28742;
constexpr int kImported = 28743;

// Accepts one number with blanks around it and nothing else, so "4 mA" fails. The plus sign is
// skipped by hand because from_chars refuses it, and isfinite is needed because from_chars accepts
// "inf" and "nan".
bool ParseMa(const std::string& text, double& value)
{
    size_t begin = text.find_first_not_of(" \t");
    size_t end = text.find_last_not_of(" \t");
    if (begin == std::string::npos)
        return false;
    const char* first = text.data() + begin;
    const char* last = text.data() + end + 1;
    if (*first == '+')
        ++first;
    const auto [ptr, ec] = std::from_chars(first, last, value);
    return ec == std::errc() && ptr == last && std::isfinite(value);
}

} // namespace

CManualCalibrationModel::CManualCalibrationModel(const CalibrationData& record) : m_record(record)
{
    for (int row = 0; row < CalibrationData::kRows; ++row)
        ShowRow(row);
}

std::vector<std::string> CManualCalibrationModel::RowNames(bool withAllChannels)
{
    std::vector<std::string> names = {"Analog Input 1", "Analog Input 2", "Analog Input 3", "Analog Output 1",
                                      "Analog Output 2"};
    if (withAllChannels)
        names.push_back("All Channels");
    return names;
}

std::string CManualCalibrationModel::FormatMa(float ma)
{
    return CCalibrationLog::Fixed(ma, 3);
}

// Reloads the row from the record, which drops counts not yet applied to it.
void CManualCalibrationModel::ShowRow(int row)
{
    const float factor = CalibrationData::IsInputRow(row) ? kInputMaPerCount : kOutputMaPerCount;
    for (int p = 0; p < CalibrationData::kPoints; ++p) {
        m_counts[row][p] = m_record.Count(row, p);
        m_texts[row][p] = FormatMa(static_cast<float>(m_counts[row][p]) * factor);
    }
}

std::string CManualCalibrationModel::TakeTexts(const std::vector<std::string>& texts)
{
    const double countsPerMa = CalibrationData::IsInputRow(m_row) ? kInputCountsPerMa : kOutputCountsPerMa;
    const float factor = CalibrationData::IsInputRow(m_row) ? kInputMaPerCount : kOutputMaPerCount;
    // Works on a copy, so that a bad text at a later point leaves the earlier ones unchanged too.
    std::array<uint16_t, CalibrationData::kPoints> counts = m_counts[m_row];
    for (size_t p = 0; p < counts.size() && p < texts.size(); ++p) {
        // Converting an untouched text back could move its count: on an output row count 102 shows
        // as 0.988, which would return as 101.
        if (texts[p] == m_texts[m_row][p])
            continue;
        double ma = 0;
        // On an input row 4 mA gives 12582.72 and so count 12582; a text that does not parse gives
        // -1 and is refused below.
        const double count = ParseMa(texts[p], ma) ? std::floor(static_cast<float>(ma) * countsPerMa) : -1;
        if (!(ma >= 0) || count < 0 || count > 65535) {
            char message[160];
            std::snprintf(message, sizeof message,
                          "The value of point %zu (\"%s\") is not a current from 0 to %.3f mA.", p,
                          texts[p].c_str(), 65535 * factor);
            return message;
        }
        counts[p] = static_cast<uint16_t>(count);
    }
    for (size_t p = 0; p < counts.size(); ++p) {
        // An edited text is rewritten even when its count is unchanged, so that the row shows what
        // the count stands for: 4 on an output row becomes count 412, about 3.99 mA.
        if (m_counts[m_row][p] != counts[p] || (p < texts.size() && texts[p] != m_texts[m_row][p])) {
            m_counts[m_row][p] = counts[p];
            m_texts[m_row][p] = FormatMa(static_cast<float>(counts[p]) * factor);
        }
    }
    return {};
}

void CManualCalibrationModel::SelectRow(int row)
{
    // A row out of range is ignored and the selection stays.
    if (row >= 0 && row < CalibrationData::kRows)
        m_row = row;
}

void CManualCalibrationModel::ApplyToRecord()
{
    for (int row = 0; row < CalibrationData::kRows; ++row)
        for (int p = 0; p < CalibrationData::kPoints; ++p)
            m_record.SetCount(row, p, m_counts[row][p]);
}

void CManualCalibrationModel::Defaults()
{
    // The record is reset first because ShowRow reads from it; other rows keep their unapplied
    // counts.
    m_record.ResetRow(m_row);
    ShowRow(m_row);
}

void CManualCalibrationModel::ShowReceived(const CalibrationData& received)
{
    const float factor = CalibrationData::IsInputRow(m_row) ? kInputMaPerCount : kOutputMaPerCount;
    for (int p = 0; p < CalibrationData::kPoints; ++p) {
        m_counts[m_row][p] = received.Count(m_row, p);
        m_texts[m_row][p] = FormatMa(static_cast<float>(m_counts[m_row][p]) * factor);
    }
}

int CManualCalibrationModel::Export(CCalibrationThread& link)
{
    ApplyToRecord();
    const int result = link.SendCalibrationRow(m_record, static_cast<uint8_t>(m_row));
    // Success is reported under its own message id, while the caller still gets 0.
    ReportErrorById(result == 0 ? kExported : result);
    return result;
}

int CManualCalibrationModel::Import(CCalibrationThread& link)
{
    // Receiving into a local record keeps a failed transfer away from the shown row.
    CalibrationData received;
    const int result = link.ReceiveCalibrationData(received);
    ReportErrorById(result == 0 ? kImported : result);
    if (result == 0)
        ShowReceived(received);
    return result;
}
