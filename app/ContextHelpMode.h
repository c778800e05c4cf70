#pragma once

#include "platform/Geometry.h"

#include <functional>
#include <string>

class CSchemaDoc;

// What a click in help mode landed on: an operator's picture in a schema view (id: its type
// code), a menu item or toolbar button (id: the system's command number), or any other window
// of the program.
struct HelpModeHit
{
    enum class Kind
    {
        operatorPicture,
        command,
        window,
    };
    Kind kind = Kind::window;
    int id = 0;
};

// The guide page for what was clicked: an operator's own page, the topic page of a command that
// has one (an insert command: its operator's page), else the contents. Page names come from our
// own tables only.
std::string HelpPageForHit(const HelpModeHit& hit);

// The type code of the operator whose picture lies under the document point (the first in the
// document's order, as a click selects it); 0 when the point holds none. Wires and text blocks
// that cross the point do not count.
int OperatorTypeAt(const CSchemaDoc& document, CPoint point);

// Shift+F1's help mode: entering shows the help pointer; the next click opens the page for what
// it landed on and leaves the mode; Escape, or a click outside the program, only leaves it. The
// pointer goes back in either case.
class CContextHelpMode
{
public:
    using PointerHook = std::function<void(bool helpPointer)>;
    using PageOpener = std::function<void(const std::string& page)>;
    // opener null: the help browser shows the page at once (and reports its failure).
    explicit CContextHelpMode(PointerHook showHelpPointer, PageOpener opener = {});

    bool IsActive() const { return m_active; }
    void Enter();
    // Leaves the mode, then opens the page for the hit. Nothing happens outside the mode.
    void Click(const HelpModeHit& hit);
    void Leave();

private:
    PointerHook m_showHelpPointer;
    PageOpener m_opener;
    bool m_active = false;
};
