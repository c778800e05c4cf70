#pragma once

#include <string>

class CNodeItem;
class CWorkspace;

// "The OPC server configuration file name is in use.  Please choose a different name for the OPC
// server configuration file."
inline constexpr int kOPCServerNameInUse = 28836;

// Whether server (a node of the workspace, or null for a server not yet added) may take name. An
// OPC server's name qualifies the signals it receives, so it must be unique in the whole
// workspace, not only among a folder's items, and it must not be empty. 0, or 28836.
int CheckOPCServerName(const CWorkspace& workspace, const std::string& name, const CNodeItem* server);
