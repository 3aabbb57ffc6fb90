#pragma once
// The properties view's in-place editor of a time item: the item's time
// fields in the grid's font and colours. Its line edit counts as modified
// once the user typed into the fields.
#include <cstdint>
#include <optional>
#include <vector>

#include "ui/properties/GCColorEdit.h"
#include "ui/properties/InplaceTimeCtrl.h"

class CInplaceTimeEdit : public CGCColorEdit {
public:
    CInplaceTimeEdit(QWidget* parent, uint8_t fieldMask, const std::vector<TimeFieldRange>& ranges);
    ~CInplaceTimeEdit() override;

    // Shows the item's stored value, nothing typed.
    void ShowValue(uint32_t value);
    // The fields' value when the user typed into them.
    std::optional<uint32_t> TypedValue() const { return m_Control.TypedValue(); }
    CInplaceTimeCtrl& Control() { return m_Control; }

protected:
    void AfterInput() override;

private:
    CInplaceTimeCtrl m_Control;
};
