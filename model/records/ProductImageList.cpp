#include "model/records/ProductImageList.h"

#include <atomic>

namespace {
std::atomic<ProductPictureLoader> g_loader{nullptr};
} // namespace

void SetProductPictureLoader(ProductPictureLoader loader)
{
    g_loader.store(loader, std::memory_order_release);
}

ProductPictureLoader GetProductPictureLoader()
{
    return g_loader.load(std::memory_order_acquire);
}
