#include "logic/SequenceAndLinks.h"

#include "foundation/Diagnostics.h"

bool SequenceAndLinks::IsSameAs(const SequenceAndLinks& other) const
{
    if (m_Loop != other.m_Loop || size() != other.size() || m_Links != other.m_Links)
        return false;
    for (size_t i = 0; i < size(); ++i) {
        if ((*this)[i].scene != other[i].scene)
            return false;
    }
    return true;
}

void SequenceAndLinks::Trace(const char* title) const
{
    if (!DiagShouldLog(kSequenceLogFeature, DL_DETAIL))
        return;
    DiagLog(kSequenceLogFeature, DL_DETAIL, 0, "%s\n------------------------", title);
    for (const EventLink& link : *this)
        DiagLog(kSequenceLogFeature, DL_DETAIL, 0, "[%u.%u.%u.%u]", unsigned{link.Group()}, link.Block() + 1u,
                link.Scene() + 1u, unsigned{link.Action()});
    DiagLog(kSequenceLogFeature, DL_DETAIL, 0, "------------------------");
}
