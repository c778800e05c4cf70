#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

// A controller's analog calibration: for each of the three analog inputs and two analog outputs
// the raw count at every whole milliampere from 0 to 20 mA and one further point. Rows 0 to 2 are
// the inputs, 3 and 4 the outputs. It travels as a 222-byte stream (rows, then the sum) and, to
// and from controllers, as a 223-byte buffer led by a marker: 255 the whole record, 0 to 4 one row.
class CalibrationData
{
public:
    static constexpr int kRows = 5;
    static constexpr int kInputRows = 3;
    static constexpr int kPoints = 22;
    static constexpr size_t kStreamSize = 222;
    static constexpr size_t kBufferSize = kStreamSize + 1;
    static constexpr uint8_t kWholeRecord = 255;
    static constexpr uint16_t kInputCode = 0x600;
    static constexpr uint16_t kOutputCode = 0x700;

    using Row = std::array<uint16_t, kPoints>;

    CalibrationData();

    static const Row& InputTable();
    static const Row& OutputTable();
    static bool IsInputRow(int row) { return row >= 0 && row < kInputRows; }
    // The controller's channel code of a row (0x600 + n for inputs, 0x700 + n for outputs).
    static uint16_t ChannelCode(int row);

    void CopyRowsFrom(const CalibrationData& other);
    void ResetRow(int row);
    uint16_t ComputeSum() const;
    uint16_t StoredSum() const { return m_sum; }

    uint16_t GetInputCount(uint16_t code, int point) const;
    uint16_t GetOutputCount(uint16_t code, int point) const;
    // A point above 21 or a code that names no row is ignored.
    void SetInputCount(uint16_t code, int point, uint16_t count);
    void SetOutputCount(uint16_t code, int point, uint16_t count);
    // By row number 0 to 4.
    uint16_t Count(int row, int point) const;
    void SetCount(int row, int point, uint16_t count);
    const Row& RowCounts(int row) const { return m_rows[static_cast<size_t>(row)]; }

    // Appends the stream form, storing the freshly computed sum first.
    void Write(std::vector<uint8_t>& out);
    // Reads the stream form (rows, then the sum); false when fewer than 222 bytes are given.
    bool Read(const uint8_t* data, size_t length);
    // The marker byte followed by the stream form.
    std::vector<uint8_t> ToBuffer(uint8_t marker);
    // True when valid: marker 255 with a matching sum (the counts are taken either way), or a
    // marker 0 to 4, of which only that row is taken. A buffer of another size, or another
    // marker, changes nothing and is invalid.
    bool FromBuffer(const uint8_t* data, size_t length);
    bool FromBuffer(const std::vector<uint8_t>& buffer) { return FromBuffer(buffer.data(), buffer.size()); }

    bool operator==(const CalibrationData&) const = default;

private:
    uint16_t m_sum = 0;
    std::array<Row, kRows> m_rows{};
};
