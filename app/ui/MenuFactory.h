#pragma once

#include <wx/menu.h>

enum class RecentListKind
{
    Files,
    Workspaces,
};

// A pop-up menu that shows one of the numbered recent lists. Every live instance is refreshed
// when its list changes.
class CRecentListMenu : public wxMenu
{
public:
    explicit CRecentListMenu(RecentListKind kind);
    ~CRecentListMenu() override;
    RecentListKind Kind() const { return m_kind; }

    template <typename F> static void ForEach(F f);

private:
    RecentListKind m_kind;
};

// The menu bars: 110 without a document, 111 for schemas, 112 for HMI schemas.
class CMenuFactory
{
public:
    static wxMenuBar* CreateMainMenuBar();
    static wxMenuBar* CreateDocumentMenuBar(bool hmi);
    // True for commands whose subsystem is built; the others are shown disabled.
    static bool IsCommandAvailable(int id);
};

#include <set>
namespace detail {
std::set<CRecentListMenu*>& LiveRecentMenus();
}

template <typename F> void CRecentListMenu::ForEach(F f)
{
    for (CRecentListMenu* menu : detail::LiveRecentMenus())
        f(*menu);
}
