#include "comms/BrenikNet.h"

bool CBrenikNet::AVSendMsgViaUDP(const uint8_t* /*bytes*/, size_t /*length*/, uint32_t /*ipv4*/, uint16_t /*port*/)
{
    return false;
}

bool CBrenikNet::AVSendMsgViaTCP(const uint8_t* /*bytes*/, size_t /*length*/, uint32_t /*ipv4*/,
                                 void* /*replyContext*/, uint16_t /*port*/, bool /*connect*/)
{
    return false;
}

void CBrenikNet::SetDestinationFilter(DestinationFilter /*filter*/) {}
