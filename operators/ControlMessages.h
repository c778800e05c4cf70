#pragma once

// The string-table ids the controller and generator operators report when a property is refused.
namespace control_messages {
inline constexpr int kMinAboveMax = 28691;      // "Minimum value is greater than maximum value"
inline constexpr int kValueOutOfRange = 28694;  // "Constant value not in range:  [Minimum, Maximum]"
inline constexpr int kVarianceNegative = 28703; // "Variance property must be positive"
inline constexpr int kResetTimeNotPositive = 28706;
inline constexpr int kAlphaNegative = 28709;
inline constexpr int kIncrementBeyondRange = 28711;
inline constexpr int kDigitsOutOfRange = 28714;
} // namespace control_messages
