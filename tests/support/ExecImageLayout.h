#pragma once

#include "platform/Archive.h"
#include "simulation/ExecImage.h"
#include "simulation/ExecSchema.h"
#include "support/ByteBuilder.h"

#include <cstdint>
#include <string>
#include <vector>

// The fields of an execution image around its blocks, for golden images built on the test side:
// a compiled schema's options set to known values, and the bytes those values give at a
// controller version.
namespace exec_image {

inline void SetOptions(CExecSchema& s, uint16_t version)
{
    ControllerImage& im = s.Image();
    im.controllerVersion = version;
    im.loopTimeMs = 250;
    im.setActivationMs = 1500;
    im.setTimeoutMs = 10000;
    im.setRepeatDelayMs = 600;
    im.setRepeatMs = 150;
    im.amRepeatDelayMs = 700;
    im.amRepeatMs = 160;
    im.displayUpdateMs = 300;
    im.showAMState = 1;
    im.textBrightness = 12;
    s.SetStationType(0, kStationTypeSlave);
    s.SetStationType(1, kStationTypeMaster);
    s.SetStationId(0, 5);
    s.SetStationId(1, 9);
    s.SetRS485Present(true);
    s.SetEngineeringPassword("4711");
    s.SetCommPasswordRecord(std::string("\x85pw"));
}

// The image's head up to the block headers, for SetOptions' values.
inline ByteBuilder Head(uint16_t v, uint16_t blocks, uint16_t cells)
{
    ByteBuilder b;
    b.u16(212);
    if (v >= 150)
        b.u16(33).u16(32).u16(5).u16(9).u16(1);
    b.u16(blocks).u16(cells);
    return b;
}

inline void Options(ByteBuilder& b, uint16_t v)
{
    b.u32(250);
    if (v >= 104)
        b.u32(1500);
    b.u32(10000).u32(600).u32(150);
    if (v >= 110)
        b.u32(700).u32(160);
    b.u32(300).u16(1).u16(12);
}

inline void Passwords(ByteBuilder& b, uint16_t v)
{
    if (v >= 110)
        b.counted16("4711");
    if (v >= 180)
        b.counted16("\x85pw");
}

// The tail after the links: the options, no SET or A/M entries, the passwords.
inline void TailWithoutMenus(ByteBuilder& b, uint16_t v)
{
    Options(b, v);
    b.u16(0).u16(0);
    Passwords(b, v);
}

// The image the program writes for a compiled schema.
inline std::vector<uint8_t> WriteImage(const CExecSchema& s)
{
    CArchive ar;
    WriteExecSchema(ar, s);
    return ar.TakeBuffer();
}

} // namespace exec_image
