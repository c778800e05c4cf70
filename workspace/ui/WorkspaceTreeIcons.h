#pragma once

class wxImageList;

// The trees' 16-pixel pictures, drawn as vector art in the order of the icon indexes
// (treeicon::File and treeicon::Network). The caller owns the lists.
wxImageList* CreateFileTreeImages();
wxImageList* CreateNetworkTreeImages();
