/*
 * Appends valid pictures and never removes one, so indexes stay fixed; a refused picture uses up
 * no index.
 */
#include "ui/kit/PictureList.h"

#include <utility>

PictureList::PictureList(int width, int height, size_t initialCapacity) : m_width(width), m_height(height)
{
    m_pictures.reserve(initialCapacity);
}

int PictureList::Add(Picture picture)
{
    if (!picture.IsValid())
        return -1;
    m_pictures.push_back(std::move(picture));
    return Count() - 1;
}

const Picture* PictureList::At(int index) const
{
    if (index < 0 || index >= Count())
        return nullptr;
    // Points into the vector: a later Add may move the pictures.
    return &m_pictures[static_cast<size_t>(index)];
}
