/*
 * Decides which stations of a network may become master, in what order, and which one starts as
 * master. When a master of rank 1 exists, the ranking is kept and only members of rank 0 are
 * fitted in; otherwise all ranks are dealt out anew by memory size and the station types follow
 * from them. A change reported by RankMasters raises the network's version before the station
 * types are set.
 */
#include "workspace/BroadcastNetwork.h"
#include "workspace/NodeItem.h"

#include <vector>

void CBroadcastNetwork::UpdateMasterRanking()
{
    bool hasMaster = false;
    // A member counts as the master only with both the Master type and rank 1.
    for (const CNodeItem* member : m_members)
        if (member->GetStationType(this) == static_cast<uint8_t>(StationType::Master) &&
            member->GetMasterRank(this) == 1)
            hasMaster = true;
    AssignMasterRanking(hasMaster);
}

void CBroadcastNetwork::AssignMasterRanking(bool keep)
{
    if (RankMasters(keep))
        BumpVersion();
    for (CNodeItem* member : m_members) {
        if (keep) {
            if (member->GetStationType(this) != static_cast<uint8_t>(StationType::Master))
                member->SetStationType(this, static_cast<uint8_t>(StationType::Slave));
        } else {
            const bool master = member->GetMasterRank(this) == 1;
            member->SetStationType(this,
                                   static_cast<uint8_t>(master ? StationType::Master : StationType::Slave));
        }
    }
}

bool CBroadcastNetwork::RankMasters(bool keep)
{
    const size_t n = m_members.size();
    if (keep) {
        bool changed = false;
        for (CNodeItem* member : m_members) {
            // Rank 0 marks a member not ranked yet, as JoinNetwork leaves it on a multi-drop
            // network.
            if (member->GetMasterRank(this) != 0)
                continue;
            changed = true;
            // The lowest free rank is at most n: mark the ranks 1..n that are held.
            std::vector<bool> held(n + 2, false);
            CNodeItem* lastNoCandidate = nullptr;
            for (CNodeItem* other : m_members) {
                const int32_t rank = other->GetMasterRank(this);
                if (rank == netconst::kNoCandidate)
                    lastNoCandidate = other;
                else if (rank >= 1 && static_cast<size_t>(rank) <= n)
                    held[static_cast<size_t>(rank)] = true;
            }
            int32_t lowest = 1;
            while (static_cast<size_t>(lowest) <= n && held[static_cast<size_t>(lowest)])
                ++lowest;
            // The new member takes over the last no-candidate place, and the former holder gets
            // the lowest free rank. With ranks 1, 2, 255, 0 that rank is 3, giving 1, 2, 3, 255.
            if (lastNoCandidate)
                lastNoCandidate->SetMasterRank(this, lowest);
            member->SetMasterRank(this, netconst::kNoCandidate);
        }
        return changed;
    }
    if (n == 0)
        return false;
    // Each member's memory size is asked once; the exchanges below use these copies.
    std::vector<uint32_t> sizes(n);
    std::vector<int32_t> ranks(n);
    for (size_t i = 0; i < n; ++i) {
        m_members[i]->UpdateMemorySize();
        sizes[i] = static_cast<uint32_t>(m_members[i]->m_memorySize);
        ranks[i] = i + 1 < n ? static_cast<int32_t>(i + 1) : netconst::kNoCandidate;
    }
    bool exchanged = false;
    // Exchanges ranks until they rise with memory size. Sizes 300, 100, 200 start with ranks 1, 2,
    // 255 and end with 255, 1, 2, so the member with 100 comes first.
    for (size_t i = 0; i < n; ++i) {
        for (size_t k = i + 1; k < n; ++k) {
            const bool largerRanksFirst = sizes[i] > sizes[k] && ranks[i] < ranks[k];
            const bool smallerRanksLater = sizes[i] < sizes[k] && ranks[i] > ranks[k];
            if (largerRanksFirst || smallerRanksLater) {
                std::swap(ranks[i], ranks[k]);
                exchanged = true;
                k = i; // the comparison of position i starts again after it
            }
        }
    }
    for (size_t i = 0; i < n; ++i)
        m_members[i]->SetMasterRank(this, ranks[i]);
    return exchanged;
}
