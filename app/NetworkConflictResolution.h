#pragma once

class CWorkspace;
struct SchemaExportJob;

// The Yes to a network conflict of an export: the job's network of that kind, found by its id
// among the workspace's networks, gets a new version and the job's three files of that kind are
// rewritten from it. False when the network is gone (or was never named), or a file could not be
// written: the export then stops as for No. User-interface thread.
bool OverwriteStoredNetwork(CWorkspace& workspace, bool multiDrop, const SchemaExportJob& job);
