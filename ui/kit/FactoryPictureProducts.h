#pragma once
// The picture products of the process-wide node factory: the records it
// registered after its built-in base table, in registration order.
#include "ui/kit/PictureProducts.h"

class CNodeFactory;

class FactoryPictureProducts : public IPictureProducts {
public:
    explicit FactoryPictureProducts(CNodeFactory& factory);

    size_t Count() const override;
    // Records that are no product information have no picture files (all empty).
    PictureProductFiles Files(size_t product) const override;
    void SetIconIndex(size_t product, int32_t index) override;
    // Records without identify pictures of their own are left as they are.
    void SetIdentifyIconIndex(size_t product, int32_t index) override;

private:
    CNodeFactory& m_factory;
};
