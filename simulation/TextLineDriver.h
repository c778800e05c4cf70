#pragma once

#include <cstddef>
#include <cstdint>

struct ControllerImage;
struct DisplayMessage;

// Puts the queued display messages of a controller image onto its three 8-character text lines:
// one line per pass, in turn, shifting the text in, holding it and moving the list on. The
// driver's own state (line serviced last, blink phase) belongs to one simulation, so every
// simulation keeps its own driver.
class CTextLineDriver
{
public:
    static constexpr uint32_t kBlinkToggleMs = 300;

    // One pass; the simulation thread calls it after every scan.
    void UpdateTextLines(ControllerImage* image);

    // Back to the state of a new simulation.
    void Reset();

    bool IsBlinkOn() const { return m_blinkOn; }
    size_t LastLine() const { return m_lastLine; }

private:
    // Services one line; true when it was cleared and wants servicing again at once.
    bool ServiceLine(ControllerImage& image, size_t line, uint32_t now);
    void StartMessage(ControllerImage& image, size_t line, DisplayMessage& entry, uint32_t now) const;
    void ShiftIn(ControllerImage& image, size_t line, DisplayMessage& entry, uint32_t now) const;
    void Hold(ControllerImage& image, size_t line, DisplayMessage* entry, uint32_t now) const;
    void ApplyPresentation(ControllerImage& image, size_t line, const DisplayMessage& entry,
                           uint32_t now) const;

    size_t m_lastLine = 0; // 0xA00, so the first pass services 0xA01
    uint32_t m_lastBlinkMs = 0;
    bool m_blinkOn = false;
};
