#pragma once

#include "res/CommandIds.h"

#include <wx/defs.h>

// The framework's commands take wx's stock ids, so that wx's own handlers (documents, printing,
// the clipboard of text controls) answer them; every other command keeps its number, except
// numbers above 32767, which wx cannot take: those drop their top bit (57616 becomes 24848).
constexpr int WxId(int systemId)
{
    switch (systemId) {
    case cmd::New:
        return wxID_NEW;
    case cmd::Open:
        return wxID_OPEN;
    case cmd::Close:
        return wxID_CLOSE;
    case cmd::Save:
        return wxID_SAVE;
    case cmd::SaveAs:
        return wxID_SAVEAS;
    case cmd::PrintSetup:
        return wxID_PRINT_SETUP;
    case cmd::Print:
        return wxID_PRINT;
    case cmd::PrintPreview:
        return wxID_PREVIEW;
    case cmd::Delete:
        return wxID_DELETE;
    case cmd::Copy:
        return wxID_COPY;
    case cmd::Cut:
        return wxID_CUT;
    case cmd::Paste:
        return wxID_PASTE;
    case cmd::SelectAll:
        return wxID_SELECTALL;
    case cmd::About:
        return wxID_ABOUT;
    case cmd::Exit:
        return wxID_EXIT;
    case cmd::HelpTopics:
        return wxID_HELP_CONTENTS;
    default:
        return systemId & 0x7FFF;
    }
}

// The system's number of a wx command id (the inverse of WxId for every system command).
constexpr int SystemId(int wxId)
{
    for (int id : {cmd::New, cmd::Open, cmd::Close, cmd::Save, cmd::SaveAs, cmd::PrintSetup, cmd::Print,
                   cmd::PrintPreview, cmd::Delete, cmd::Copy, cmd::Cut, cmd::Paste, cmd::SelectAll,
                   cmd::About, cmd::Exit, cmd::HelpTopics})
        if (WxId(id) == wxId)
            return id;
    if (wxId >= WxId(cmd::RecentFileFirst) && wxId <= WxId(cmd::RecentFileLast))
        return wxId | 0x8000;
    if (wxId == WxId(cmd::ViewToolbar) || wxId == WxId(cmd::ViewStatusBar) || wxId == WxId(cmd::PrintDirect) ||
        wxId == WxId(cmd::SendMail))
        return wxId | 0x8000;
    return wxId;
}
