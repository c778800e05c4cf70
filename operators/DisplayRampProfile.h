#pragma once

#include "schema/DisplayOperation.h"

#include <array>
#include <string>
#include <string_view>

// A profile through eleven (t, y) points, t in seconds, played while the run input is on; it
// tracks its first input while off and can start where its third input's value lies.
class CDisplayRampProfile : public CDisplayOperation
{
public:
    static constexpr int kTypeCode = 8307;
    static constexpr size_t kPoints = 11;

    struct Point
    {
        float t = 0.0f;
        float y = 0.0f;
        friend bool operator==(const Point&, const Point&) = default;
    };
    using Points = std::array<Point, kPoints>;

    CDisplayRampProfile();

    int LayOutInputPins(uint16_t side) override;
    bool FitsBodyByBaseLayout() const override { return false; }
    int LayOutOutputPins(uint16_t side) override;
    void Serialize(CArchive& ar) override;
    // Files of version 109 and earlier hold two inputs: they are read with the object's own pin
    // reader and completed after loading.
    int ReadPins(CArchive& ar, const ObjectIndexTable& table) override;
    int FixUpAfterLoad(uint32_t fileVersion) override;
    std::unique_ptr<CExecBlock> CreateSimObject() override;
    using CDisplayOperation::CopyFrom;
    CDisplayOperation& CopyFrom(const CDisplayOperation& other) override;
    const IOperatorProperties& Properties() const override;

    const Points& GetPoints() const { return m_points; }
    void SetPoints(const Points& points) { m_points = points; }

    // A point entry's text: t, ", " and y with six significant digits.
    static std::string FormatPoint(const Point& point);
    // A typed-in entry: cut at 63 characters, then at its first comma; t is the number at the
    // start and y the number after the comma (each 0 when there is none); without a comma both
    // take the one number.
    static Point ParsePoint(std::string_view text);
    // The rule for the applied entries (the others keep their points): the t values must not
    // fall (28695), be negative (28702) or exceed 8 hours (28723); the first failure is reported
    // and no point changes.
    PropertyApplyResult ApplyPoints(const std::array<const std::string*, kPoints>& entries);

private:
    // An analog pin at a quarter of the height and a digital one at three quarters.
    void PlacePinPair(size_t first, uint16_t direction, uint16_t side);

    Points m_points;
};
