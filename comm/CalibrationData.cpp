/*
 * Fills, edits and serializes the five calibration rows. A new record starts from the nominal
 * tables, which are built once on first use. Access by channel code is translated to a row number
 * by RowOf and then goes through Count or SetCount, which check the range. The stored sum changes
 * in Write and Read alone, so after an edit it stays behind the rows until the next Write;
 * ComputeSum gives the current one.
 */
#include "comm/CalibrationData.h"

#include <cmath>

namespace {

// Nominal scales: counts per milliampere of an input and of an output.
constexpr double kInputCountsPerMa = 3145.68;
constexpr double kOutputCountsPerMa = 103.2192;
// The further point beyond 20 mA is not on the scale: the controllers' own values.
constexpr uint16_t kInputLastPoint = 65534;
constexpr uint16_t kOutputLastPoint = 2115;

// Rounds each point from the exact product, so errors don't add up: inputs get 3146 at 1 mA and
// 62914 at 20 mA, outputs 103 and 2064.
CalibrationData::Row MakeTable(double countsPerMa, uint16_t lastPoint)
{
    CalibrationData::Row row{};
    for (int p = 0; p <= 20; ++p)
        row[static_cast<size_t>(p)] = static_cast<uint16_t>(std::lround(p * countsPerMa));
    row[21] = lastPoint;
    return row;
}

// Gives -1 for a code outside the block, which Count answers with 0 and SetCount ignores. With
// base 0x700, first 3 and count 2, code 0x701 gives row 4 and 0x702 gives -1.
int RowOf(uint16_t code, uint16_t base, int first, int count)
{
    if (code < base || code >= base + count)
        return -1;
    return first + (code - base);
}

} // namespace

CalibrationData::CalibrationData()
{
    for (int r = 0; r < kRows; ++r)
        ResetRow(r);
}

const CalibrationData::Row& CalibrationData::InputTable()
{
    static const Row table = MakeTable(kInputCountsPerMa, kInputLastPoint);
    return table;
}

const CalibrationData::Row& CalibrationData::OutputTable()
{
    static const Row table = MakeTable(kOutputCountsPerMa, kOutputLastPoint);
    return table;
}

uint16_t CalibrationData::ChannelCode(int row)
{
    return IsInputRow(row) ? static_cast<uint16_t>(kInputCode + row)
                           : static_cast<uint16_t>(kOutputCode + (row - kInputRows));
}

void CalibrationData::CopyRowsFrom(const CalibrationData& other)
{
    // The stored sum is not copied. Since operator== compares it too, records with equal rows can
    // still differ.
    m_rows = other.m_rows;
}

void CalibrationData::ResetRow(int row)
{
    if (row < 0 || row >= kRows)
        return;
    m_rows[static_cast<size_t>(row)] = IsInputRow(row) ? InputTable() : OutputTable();
}

uint16_t CalibrationData::ComputeSum() const
{
    // The sum wraps at 16 bits: 65535 plus 2 gives 1.
    uint16_t sum = 0;
    for (const Row& row : m_rows)
        for (uint16_t count : row)
            sum = static_cast<uint16_t>(sum + count);
    return sum;
}

uint16_t CalibrationData::Count(int row, int point) const
{
    if (row < 0 || row >= kRows || point < 0 || point >= kPoints)
        return 0;
    return m_rows[static_cast<size_t>(row)][static_cast<size_t>(point)];
}

void CalibrationData::SetCount(int row, int point, uint16_t count)
{
    if (row < 0 || row >= kRows || point < 0 || point >= kPoints)
        return;
    m_rows[static_cast<size_t>(row)][static_cast<size_t>(point)] = count;
}

uint16_t CalibrationData::GetInputCount(uint16_t code, int point) const
{
    return Count(RowOf(code, kInputCode, 0, kInputRows), point);
}

uint16_t CalibrationData::GetOutputCount(uint16_t code, int point) const
{
    return Count(RowOf(code, kOutputCode, kInputRows, kRows - kInputRows), point);
}

void CalibrationData::SetInputCount(uint16_t code, int point, uint16_t count)
{
    SetCount(RowOf(code, kInputCode, 0, kInputRows), point, count);
}

void CalibrationData::SetOutputCount(uint16_t code, int point, uint16_t count)
{
    SetCount(RowOf(code, kOutputCode, kInputRows, kRows - kInputRows), point, count);
}

void CalibrationData::Write(std::vector<uint8_t>& out)
{
    // The sum must be stored before the bytes go out, so that the stream and StoredSum agree.
    // Values go low byte first: 0x1234 becomes 0x34, 0x12.
    m_sum = ComputeSum();
    auto put = [&out](uint16_t value) {
        out.push_back(static_cast<uint8_t>(value));
        out.push_back(static_cast<uint8_t>(value >> 8));
    };
    for (const Row& row : m_rows)
        for (uint16_t count : row)
            put(count);
    put(m_sum);
}

bool CalibrationData::Read(const uint8_t* data, size_t length)
{
    // Bytes beyond the 222nd are ignored, and the sum is taken without being compared; FromBuffer
    // does that.
    if (data == nullptr || length < kStreamSize)
        return false;
    size_t at = 0;
    auto get = [&] {
        const auto value = static_cast<uint16_t>(data[at] | data[at + 1] << 8);
        at += 2;
        return value;
    };
    for (Row& row : m_rows)
        for (uint16_t& count : row)
            count = get();
    m_sum = get();
    return true;
}

std::vector<uint8_t> CalibrationData::ToBuffer(uint8_t marker)
{
    std::vector<uint8_t> buffer;
    buffer.reserve(kBufferSize);
    buffer.push_back(marker);
    Write(buffer);
    return buffer;
}

bool CalibrationData::FromBuffer(const uint8_t* data, size_t length)
{
    if (data == nullptr || length != kBufferSize)
        return false;
    const uint8_t marker = data[0];
    if (marker == kWholeRecord) {
        // This overwrites the rows before the sum is known to match. A caller that must keep its
        // old record on failure parses into a temporary, as AcceptRecord does.
        Read(data + 1, length - 1);
        return m_sum == ComputeSum();
    }
    if (marker >= kRows)
        return false;
    // The whole stream is parsed aside so that the other four rows and the stored sum stay as they
    // were. The received sum is not compared here.
    CalibrationData received;
    received.Read(data + 1, length - 1);
    m_rows[marker] = received.m_rows[marker];
    return true;
}
