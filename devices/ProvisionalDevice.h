#pragma once
// The device a device kind is built as while its own class does not exist
// yet: a plain CDevice with the field layout of the kind's own class, so that
// its records are read, kept and written unchanged and it answers lighting
// messages and queries as every device does. The kind's own class, once it
// is registered with the node factory, is built instead.
#include <cstdint>

#include "devices/Device.h"
#include "model/NodeLayout.h"

class CProvisionalDevice : public CDevice {
public:
    // nodeClass: the name of the class the kind will be built as; load: the
    // kind is a DALI load.
    CProvisionalDevice(uint32_t subFamily, uint32_t id, const CEntity* info, const NodeLayout& layout,
                       const char* nodeClass, bool load);

    const char* GetNodeClassName() const { return m_nodeClass; }
    bool IsLoadDevice() const override { return m_bLoad; }
    bool HasLevelParameters() const override;

private:
    const char* m_nodeClass;
    bool m_bLoad;
};
