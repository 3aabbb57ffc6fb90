#pragma once
// How the catalogue hands product pictures to the application's 16-pixel node
// image list. The list belongs to the user interface, which the model does not
// include: the UI kit registers its loader when it builds its image lists.
// Until one is registered, products keep their default picture.
#include <cstdint>
#include <string>

// Loads the PNG file as a bitmap and adds it to the 16-pixel node image list
// without a mask. False when the file cannot be loaded as a bitmap; otherwise
// index is the list's answer, negative when the list took no image.
using ProductPictureLoader = bool (*)(const std::string& pngPath, int32_t& index);

void SetProductPictureLoader(ProductPictureLoader loader);
// Null while none is registered.
ProductPictureLoader GetProductPictureLoader();
