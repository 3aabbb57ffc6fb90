#pragma once
// One field of a multi-field edit, without a window: it holds the field's
// value and decides what a typed character or a reset does to it. The
// controls own one field object per field and format the values themselves.
class CGCFieldBase {
public:
    virtual ~CGCFieldBase() = default;
    // False when the field ignores the character.
    virtual bool OnChar(char ch) = 0;
    virtual void Reset() = 0;
};
