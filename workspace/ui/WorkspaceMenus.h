#pragma once

#include "workspace/WorkspaceTree.h"

class CWorkspace;
class wxMenu;

// The number of the context menu an item of a tree opens (120 to 126, 129), or 0 for none
// (signals, placeholders).
int ContextMenuIdFor(const WorkspaceTreeObject& object, bool fileTree);
// That menu, with the network filters' check marks from the workspace; null for none.
wxMenu* CreateWorkspaceContextMenu(int menuId, const CWorkspace* workspace);
