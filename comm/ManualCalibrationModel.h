#pragma once

#include "comm/CalibrationData.h"

#include <array>
#include <string>
#include <vector>

class CCalibrationThread;

// What the manual-calibration dialog shows and edits: one row of the record at a time as 22
// texts in milliamperes. A text the user left as it was shown keeps its count exactly, so that
// the three decimals shown never move a count; an edited text becomes a count with its fraction
// dropped. The record is the dialog's own copy; only Export sends anything.
class CManualCalibrationModel
{
public:
    static constexpr float kInputMaPerCount = 0.0003178963f;
    static constexpr float kOutputMaPerCount = 0.00968812f;
    static constexpr double kInputCountsPerMa = 3145.68;
    static constexpr double kOutputCountsPerMa = 103.2192;

    explicit CManualCalibrationModel(const CalibrationData& record);

    // "Analog Input 1" .. "Analog Output 2", and "All Channels" when asked for.
    static std::vector<std::string> RowNames(bool withAllChannels);
    static std::string FormatMa(float ma);

    int Row() const { return m_row; }
    // The texts of the current row.
    const std::array<std::string, CalibrationData::kPoints>& Texts() const { return m_texts[m_row]; }

    // Takes the edits of the current row. Empty on success; else a message naming the first point
    // that is not a finite, non-negative value within the counts, and nothing is taken.
    std::string TakeTexts(const std::vector<std::string>& texts);
    // After TakeTexts.
    void SelectRow(int row);
    // Writes every row's counts into the record (OK, and Export before it sends).
    void ApplyToRecord();
    // The selected row back to the default table, in the record too.
    void Defaults();
    // Shows a received record's row for the selected row; the record changes at the next apply.
    void ShowReceived(const CalibrationData& received);

    // Export: the record marked with the selected row; the result, already reported (28742 on
    // success). Import: into a record that starts from the defaults; 28743 on success, and a
    // failure leaves the shown row as it was.
    int Export(CCalibrationThread& link);
    int Import(CCalibrationThread& link);

    const CalibrationData& Record() const { return m_record; }
    uint16_t Count(int row, int point) const { return m_counts[row][point]; }

private:
    void ShowRow(int row);

    CalibrationData m_record;
    int m_row = 0;
    std::array<std::array<uint16_t, CalibrationData::kPoints>, CalibrationData::kRows> m_counts{};
    std::array<std::array<std::string, CalibrationData::kPoints>, CalibrationData::kRows> m_texts{};
};
