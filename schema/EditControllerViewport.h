#pragma once

#include "platform/Geometry.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class CSchemaDoc;
class CDisplayTextBlock;

enum class EditTool
{
    select = 1,
    newSignal = 2,
    connection = 3,
    segmentZap = 4,
    pinRotate = 5,
    textBlock = 6,
};

// What the edit controller needs of the window it works in. The schema view implements it on a
// scrolled canvas; tests implement it with a recording fake. Points are client coordinates unless
// named document coordinates (client + scroll position).
class IEditViewport
{
public:
    virtual ~IEditViewport() = default;
    virtual CPoint GetScrollPosition() const = 0;
    virtual CPoint GetClientSize() const = 0;
    // Scrolls by the step (the view keeps within its range).
    virtual void ScrollBy(CPoint step) = 0;
    virtual void CaptureMouse() = 0;
    virtual void ReleaseMouse() = 0;
    // The auto-scroll timer (250 ms).
    virtual void StartAutoScrollTimer() = 0;
    virtual void StopAutoScrollTimer() = 0;
    virtual void InvalidateDocRect(const CRect& rect) = 0;
    virtual void InvalidateAll() = 0;
    virtual void SetToolCursor(EditTool tool) = 0;
    // The audible signal of a new connection.
    virtual void Beep() = 0;
    // The password prompt of a locked schema; true when the schema was unlocked.
    virtual bool PromptUnlock(CSchemaDoc& document) = 0;
    // The modal text-block dialog; true for OK.
    virtual bool EditTextBlock(CDisplayTextBlock& block) = 0;
    // Updates every view of the document.
    virtual void UpdateAllViews() = 0;
    virtual void ShowError(const std::string& text) = 0;
    virtual bool IsFrameMaximized() const { return false; }
    virtual int CaptionHeight() const { return 20; }
};
