#include "model/BigSceneType.h"

#include "foundation/Diagnostics.h"

namespace {
constexpr const char* kModule = "BigSceneType";
}

BigSceneType::BigSceneType(uint16_t group, uint8_t block, uint8_t scene, uint8_t action)
    : m_Word((static_cast<uint32_t>(group) << 16) | (static_cast<uint32_t>(((block & 0x0F) << 4) | (scene & 0x0F)) << 8))
{
    SetAction(action);
}

void BigSceneType::SetAction(uint8_t code)
{
    if (code >= kFirstInvalidAction) {
        ReportAssert(kModule, __LINE__);
        return;
    }
    m_Word = (m_Word & ~0xFFu) | code;
}
