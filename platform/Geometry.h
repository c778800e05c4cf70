#pragma once

#include <cstdint>

// Schema coordinates: signed 32-bit pixels, y growing downwards.
struct CPoint
{
    int32_t x = 0;
    int32_t y = 0;

    friend bool operator==(const CPoint&, const CPoint&) = default;
};

// A rectangle whose right and bottom edges lie outside it (left <= x < right).
struct CRect
{
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;

    int32_t Width() const { return right - left; }
    int32_t Height() const { return bottom - top; }
    bool Contains(CPoint p) const { return left <= p.x && p.x < right && top <= p.y && p.y < bottom; }
    bool Intersects(const CRect& o) const
    {
        return left < o.right && o.left < right && top < o.bottom && o.top < bottom;
    }
    void Offset(int32_t dx, int32_t dy)
    {
        left += dx;
        right += dx;
        top += dy;
        bottom += dy;
    }

    friend bool operator==(const CRect&, const CRect&) = default;
};

// The process-wide "no point" value of wires' pending points.
inline constexpr CPoint kNoPoint{-1, -1};
