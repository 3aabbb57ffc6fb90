#pragma once
// A numeric field: stepped up and down (wrapping within its range) and
// compared with numbers.
#include "ui/properties/GCFieldBase.h"

class CGCNumBase : public CGCFieldBase {
public:
    virtual void Increment() = 0;
    virtual void Decrement() = 0;
    virtual bool IsGreater(const double& value) const = 0;
    virtual bool IsLess(const double& value) const = 0;
    virtual bool IsGreaterOrEqual(const double& value) const = 0;
    virtual bool IsLessOrEqual(const double& value) const = 0;
    virtual bool IsEqual(const double& value) const = 0;
    virtual double GetValue() const = 0;
};
