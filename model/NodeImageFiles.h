#pragma once
// The picture files of the shared node image lists. Row i is image index i at
// every size; the meaning of an index is fixed by its row, so rows never move.
// A row is "<folder>\<stem> {0}.png", relative to the image folder, where "{0}"
// stands for the size in pixels.
#include <cstddef>
#include <functional>
#include <string>

constexpr size_t kNodeImageFileCount = 171;
// Row 170 is the default picture: it stands in for any row whose file cannot be read.
constexpr size_t kDefaultNodeImageRow = 170;
// The image lists load every row at each of these sizes, in this order.
constexpr unsigned kNodeImageSizes[] = {16, 32, 64, 128, 256};

extern const char* const kNodeImageFiles[kNodeImageFileCount];

// The relative file of a row at a size: the row with its "{0}" replaced by the
// size in decimal, separators as the table spells them. A row of 171 or more
// belongs to a product's own pictures, not to the table: reported, empty text.
std::string NodeImageFileName(size_t row, unsigned size);

// The folder "Images" among the program's resources; empty when the program
// has no resource folder.
std::string NodeImageFolder();

// The full path of a row's file at a size inside imageFolder, with the table's
// backslashes turned into this platform's separators. Empty for a row of 171 or more.
std::string NodeImageFilePath(const std::string& imageFolder, size_t row, unsigned size);

// The file to load for a row at a size: its own file when canRead accepts it,
// else the default row's file at the same size, logged as
// "<path> not found, replacing with default image". When the default cannot be
// read either it is reported and the text is empty; the caller still adds one
// picture for the row, so that every later index keeps its place.
std::string ChooseNodeImageFile(const std::string& imageFolder, size_t row, unsigned size,
                                const std::function<bool(const std::string&)>& canRead);

// As above, a file counting as readable when it exists as a regular file.
std::string ChooseNodeImageFile(const std::string& imageFolder, size_t row, unsigned size);
