#pragma once

#include <cstdint>

struct ControllerImage;

// The run-time code's access to the controller's terminals, acting on the simulated controller's
// image. A channel code that names no terminal of the kind is not an error: reads give 0 (analog)
// or universal digital input 1 (digital), writes do nothing. A null image reads 0 (analog) or off
// (digital) and takes no writes.

inline constexpr uint16_t kNoHardwareChannel = 0xFFFF;

inline constexpr uint8_t kDigitalOn = 1;
inline constexpr uint8_t kDigitalOff = 2;

// Analog input count of 0x600-0x602; 0 for any other code.
uint16_t ReadAnalogInput(const ControllerImage* image, uint16_t channel);
// Stores the count of analog output 0x700 or 0x701.
void WriteAnalogOutput(ControllerImage* image, uint16_t channel, uint16_t count);
// Energises (1) or releases (0) relay 0x200-0x204.
void SetRelay(ControllerImage* image, uint16_t channel);
void ClearRelay(ControllerImage* image, uint16_t channel);
// Stores the state byte (1 on, 2 off) of digital output 0x500 or 0x501.
void WriteDigitalOutput(ControllerImage* image, uint16_t channel, uint8_t state);
// 1 when the input is on, 2 when off: 0x301 and 0x400-0x407 read their own input, every other
// code reads universal digital input 1.
uint8_t ReadDigitalInput(const ControllerImage* image, uint16_t channel);
