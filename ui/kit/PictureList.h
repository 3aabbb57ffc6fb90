#pragma once
// One image list of the application's pictures, free of any window system: the
// pictures in the order they were added, so that an index handed out once
// names the same picture for the rest of the process. The windows turn a
// picture into a pixmap when they draw it (QtPictureSource).
#include <cstddef>
#include <cstdint>
#include <vector>

// A decoded picture: 32-bit ARGB pixels (alpha in the top byte, not
// premultiplied), rows top-down, width x height of them.
struct Picture {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> pixels;

    // Holds as many pixels as its size says, and at least one.
    bool IsValid() const
    {
        return width > 0 && height > 0 &&
               pixels.size() == static_cast<size_t>(width) * static_cast<size_t>(height);
    }
};

class PictureList {
public:
    // The picture size the list is meant for (the size of what it holds is each picture's own).
    PictureList(int width, int height, size_t initialCapacity);

    // The index of the added picture; -1 for a picture that holds no valid pixels.
    int Add(Picture picture);
    int Count() const { return static_cast<int>(m_pictures.size()); }
    // Null for an index outside the list.
    const Picture* At(int index) const;

    int Width() const { return m_width; }
    int Height() const { return m_height; }

private:
    int m_width;
    int m_height;
    std::vector<Picture> m_pictures;
};
