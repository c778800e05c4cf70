/*
 * Creates a new, separate adapter on each call and passes its ownership to the caller, who sees
 * only the interface type.
 */
#include "comm/LinkTablesFactory.h"

#include "comm/LinkTablesBroadcast.h"
#include "comm/LinkTablesNetwork.h"

std::unique_ptr<ILinkBroadcastTable> CLinkTableFactory::CreateBroadcastTable(uint8_t ownStation)
{
    return std::make_unique<CLinkBroadcastTable>(ownStation);
}

std::unique_ptr<ILinkNetworkConfig> CLinkTableFactory::CreateNetworkConfig(uint8_t ownStation)
{
    return std::make_unique<CLinkNetworkConfig>(ownStation);
}
