#pragma once
// Where the application image lists get their pictures: files, the program's
// own picture resources by number, and a drawn stand-in for a table row whose
// file and default file are both missing. The windows supply the decoder
// (QtPictureSource); tests supply their own.
#include <cstdint>
#include <optional>
#include <string>

#include "ui/kit/PictureList.h"

class IPictureSource {
public:
    virtual ~IPictureSource() = default;
    // The decoded file; nothing when it cannot be read or decoded.
    virtual std::optional<Picture> LoadFile(const std::string& path) = 0;
    // The program's picture resource of that number; nothing when there is none.
    virtual std::optional<Picture> LoadResource(uint16_t resourceId) = 0;
    // A picture of size x size pixels standing for a row of the image file table.
    virtual Picture RowStandIn(size_t row, int size) = 0;
};
