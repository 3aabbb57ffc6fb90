#pragma once
// The products whose own picture files the application image lists register,
// and where the lists store the indexes they gave them.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

// A product's picture files: icons at 16, 32, 64, 128 and 256 pixels, and the
// two identify pictures (while identifying, then while not).
struct PictureProductFiles {
    std::array<std::string, 5> icons;
    std::string identifyFirst;
    std::string identifySecond;
};

class IPictureProducts {
public:
    virtual ~IPictureProducts() = default;
    virtual size_t Count() const = 0;
    virtual PictureProductFiles Files(size_t product) const = 0;
    virtual void SetIconIndex(size_t product, int32_t index) = 0;
    virtual void SetIdentifyIconIndex(size_t product, int32_t index) = 0;
};
