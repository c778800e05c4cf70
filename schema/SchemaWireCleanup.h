#pragma once

#include <memory>
#include <vector>

class CDisplayObject;

// The wire clean-up the reader applies to a whole schema before the document takes it.
class CSchemaWireCleanup
{
public:
    // Wires sharing a vertex point are merged (from the last wire, the nearest earlier partner
    // first, the later wire surviving), then every wire drops coincident vertices and snaps its
    // linked points and every object pulls its wire ends. Merged-away wires are deleted and
    // removed from the list. The pass repeats until it changes nothing (at most a few times),
    // each repetition going over only the wires the one before moved wherever that gives the
    // whole-schema result; then wires without vertices are removed. A wire that moved has its
    // bounds fitted to its vertices, so that what is written loads back the same.
    static void MergeJoinedWires(std::vector<std::unique_ptr<CDisplayObject>>& objects);
};
