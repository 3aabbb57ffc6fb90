/*
 * Translates picture product numbers, counted from 0, into entries of the factory's product list
 * by skipping the base ones. With 40 products, 30 of them base, Count gives 10 and product 3 is
 * entry 33. The numbers are worked out anew on each call, and a product number out of range yields
 * empty files or changes nothing.
 */
#include "ui/kit/FactoryPictureProducts.h"

#include "products/NodeFactory.h"
#include "model/records/IdentifiableEntity.h"
#include "model/records/ProductInfo.h"

FactoryPictureProducts::FactoryPictureProducts(CNodeFactory& factory) : m_factory(factory) {}

size_t FactoryPictureProducts::Count() const
{
    const size_t total = m_factory.GetProductCount();
    const size_t base = m_factory.GetBaseProductCount();
    // The counts are unsigned, so a plain subtraction would wrap to a huge number if base were
    // larger.
    return total > base ? total - base : 0;
}

PictureProductFiles FactoryPictureProducts::Files(size_t product) const
{
    PictureProductFiles files;
    if (product >= Count())
        return files;
    const CEntity* entity = m_factory.GetProducts()[m_factory.GetBaseProductCount() + product].get();
    // A null entry also gives null here and so ends with empty files.
    const auto* info = dynamic_cast<const CProductInfo*>(entity);
    if (info == nullptr)
        return files;
    files.icons = {info->GetIcon16(), info->GetIcon32(), info->GetIcon64(), info->GetIcon128(),
                   info->GetIcon256()};
    files.identifyFirst = info->GetIdentifyOnIcon();
    files.identifySecond = info->GetIdentifyOffIcon();
    return files;
}

void FactoryPictureProducts::SetIconIndex(size_t product, int32_t index)
{
    if (product >= Count())
        return;
    m_factory.GetProducts()[m_factory.GetBaseProductCount() + product]->SetIconIndex(index);
}

void FactoryPictureProducts::SetIdentifyIconIndex(size_t product, int32_t index)
{
    if (product >= Count())
        return;
    auto* entity = dynamic_cast<CIdentifiableEntity*>(
        m_factory.GetProducts()[m_factory.GetBaseProductCount() + product].get());
    if (entity != nullptr)
        entity->SetIdentifyIconIndex(index);
}
