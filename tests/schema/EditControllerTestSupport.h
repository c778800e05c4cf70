/*
 * Drives an edit controller against a real schema document, with a fake viewport in place of the
 * window. Mouse helpers send events to the controller, which reaches the viewport through its
 * interface. Tests then read the viewport's flags, counters and error texts, or look through the
 * document for wires.
 */
#pragma once

#include "schema/DisplayTextBlock.h"
#include "schema/EditController.h"
#include "schema/SchemaDoc.h"
#include "support/TestOperators.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

// A viewport that records what the controller asks of the window.
class FakeViewport : public IEditViewport
{
public:
    CPoint GetScrollPosition() const override { return m_scroll; }
    CPoint GetClientSize() const override { return m_client; }
    void ScrollBy(CPoint step) override
    {
        // Clamps at zero on each axis but sets no upper limit: from x = 3, a step of -10 gives 0,
        // not -7.
        m_scroll.x = std::max(0, m_scroll.x + step.x);
        m_scroll.y = std::max(0, m_scroll.y + step.y);
    }
    void CaptureMouse() override { m_captured = true; }
    void ReleaseMouse() override { m_captured = false; }
    void StartAutoScrollTimer() override { m_timer = true; }
    void StopAutoScrollTimer() override { m_timer = false; }
    void InvalidateDocRect(const CRect&) override {}
    void InvalidateAll() override {}
    void SetToolCursor(EditTool) override {}
    void Beep() override { ++m_beeps; }
    bool PromptUnlock(CSchemaDoc& doc) override
    {
        // Counted before the password is tried, so a refused unlock counts too.
        ++m_unlockPrompts;
        return doc.UnlockWithPassword(m_passwordTyped);
    }
    bool EditTextBlock(CDisplayTextBlock& block) override
    {
        ++m_textDialogs;
        // With m_textDialogOk false the dialog acts as cancelled: it is still counted, but the
        // block keeps its text.
        if (m_textDialogOk)
            block.SetText("note");
        return m_textDialogOk;
    }
    void UpdateAllViews() override { ++m_updates; }
    void ShowError(const std::string& text) override { m_errors.push_back(text); }

    CPoint m_scroll{0, 0};
    CPoint m_client{800, 600};
    bool m_captured = false;
    bool m_timer = false;
    int m_beeps = 0;
    int m_unlockPrompts = 0;
    std::string m_passwordTyped;
    int m_textDialogs = 0;
    bool m_textDialogOk = true;
    int m_updates = 0;
    std::vector<std::string> m_errors;
};

class EditorFixture : public ::testing::Test
{
protected:
    EditorFixture() : m_editor(m_doc, m_view, &m_clipboard, Settings()) {}

    static EditControllerSettings Settings()
    {
        EditControllerSettings s;
        s.dragThreshold = 5;
        return s;
    }

    // A test operator (2 inputs left, 1 output right, body 40 x 40) with its body at origin.
    CTestOperator* AddOperator(CPoint origin, uint16_t signal = SIGNAL_ANALOG)
    {
        TestOperatorTraits t;
        t.signalType = signal;
        auto op = MakeTestOperator(t, origin);
        // The document takes over the operator; the returned pointer is borrowed and must not be
        // deleted by the test.
        return static_cast<CTestOperator*>(m_doc.AddObject(std::move(op)));
    }

    void Click(CPoint p, bool shift = false)
    {
        m_editor.OnLButtonDown(p, shift);
        m_editor.OnLButtonUp(p);
    }
    void Drag(CPoint from, std::initializer_list<CPoint> through)
    {
        m_editor.OnLButtonDown(from, false);
        // The button is released at the last point moved to, or at the start if the list is empty.
        CPoint last = from;
        for (CPoint p : through) {
            m_editor.OnMouseMove(p);
            last = p;
        }
        m_editor.OnLButtonUp(last);
    }
    // Borrowed pointers, in document order.
    std::vector<CDisplaySignal*> Wires()
    {
        std::vector<CDisplaySignal*> wires;
        for (const auto& o : m_doc.Objects())
            if (CDisplaySignal* w = o->ToDisplaySignal())
                wires.push_back(w);
        return wires;
    }

    CSchemaDoc m_doc;
    FakeViewport m_view;
    CMemorySchemaClipboard m_clipboard;
    // Must stay the last member: it is constructed from the document, viewport and clipboard, and
    // members are built in declaration order and destroyed in reverse.
    CEditController m_editor;
};
