// Feeds bytes to what calibration reads from outside: a controller's calibration buffer and an
// instrument's reply line. A buffer is taken whole, as one row or not at all, and a record that
// was taken writes back to the bytes it came from; a reading is a finite number within 1 A.
#include "comm/CalibrationData.h"
#include "comm/CalibrationInstrument.h"
#include "comm/CalibrationController.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::vector<uint8_t> buffer(data, data + size);
    CalibrationData record;
    const CalibrationData before = record;
    const bool valid = record.FromBuffer(buffer);
    if (size != CalibrationData::kBufferSize && !(record == before))
        std::abort(); // a buffer of another size changes nothing
    if (size == CalibrationData::kBufferSize && data[0] != 255 && data[0] >= 5 && (valid || !(record == before)))
        std::abort(); // a marker that names no row changes nothing
    CalibrationData accepted;
    if (ICalibrationController::AcceptRecord(buffer, accepted) == 0) {
        if (accepted.ToBuffer(255) != buffer)
            std::abort(); // a whole record writes back to its own bytes
    } else if (!(accepted == CalibrationData())) {
        std::abort(); // a refused record leaves the target as it was
    }

    double value = 0;
    const std::string text(reinterpret_cast<const char*>(data), size);
    if (CCalibrationInstrument::ParseReading(text, value) && !(std::isfinite(value) && std::fabs(value) <= 1.0))
        std::abort();
    return 0;
}
