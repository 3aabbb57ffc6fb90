#include "subnets/DaliSubnet.h"

// Skeleton: the bodies follow.
bool CDaliSubnet::ServiceBrenikNetQuery(BrenikNetMsg& query, uint8_t* reply, uint32_t& replyLength)
{
    return CXSubNet::ServiceBrenikNetQuery(query, reply, replyLength);
}
void CDaliSubnet::ImportTraceFile(const std::string&) {}
uint32_t CDaliSubnet::ImportTraceRecord(const uint8_t*, uint32_t available) { return available; }
