#pragma once
// The process-wide image lists of node and product pictures. The five sized
// lists hold the same pictures at 16, 32, 64, 128 and 256 pixels, so a view
// changes its icon size by taking another list at the same index; the three
// identify lists hold the 256 x 112 pictures of the identify view. Built once,
// on the user-interface thread, and only read afterwards (no lock).
#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include "ui/kit/PictureList.h"

class IPictureSource;
class IPictureProducts;

class BrenikImageList {
public:
    static constexpr size_t kInitialCapacity = 170;
    static constexpr size_t kIdentifyRows = 39;
    static constexpr int kIdentifyWidth = 256;
    static constexpr int kIdentifyHeight = 112;
    // Row r gives identify index r: the pictures of the first, second and third identify list.
    static const std::array<std::array<uint16_t, 3>, kIdentifyRows> kIdentifyResources;

    // Loads everything at once: the image file table at every size from the
    // images folder, the identify resources, then each product's own pictures.
    BrenikImageList(IPictureSource& source, IPictureProducts& products, const std::string& imagesFolder);
    BrenikImageList(const BrenikImageList&) = delete;
    BrenikImageList& operator=(const BrenikImageList&) = delete;

    // Adds a loaded picture and returns its index, or -1. A picture whose width
    // is not the expected one (0: no check) is logged and added at its own size.
    int AddBitmap(const Picture& picture, PictureList& list, int expectedWidth);
    // The whole image file table at one size ("16" ... "256") into one list; a
    // row whose file is missing gets the default picture, and when that is
    // missing too a drawn stand-in, so that every row keeps its index.
    void LoadSizedImages(const std::string& imagesFolder, const std::string& sizeText, PictureList& list);
    // One product's five icons (names joined to the folder unless it is empty):
    // the index in m_il16, or -1 (and nothing added) when any file fails.
    int AddProductIcons(const std::string& imagesFolder, const std::array<std::string, 5>& names);
    // One product's two identify pictures (names as they stand): the index in
    // m_ilIdentify3, or -1 (and nothing added) when either file fails.
    int AddIdentifyImages(const std::string& first, const std::string& second);

    // One of the five sized lists by its size in pixels; null for any other size.
    PictureList* SizedList(int size);
    static bool IsIdentifyResource(uint16_t resourceId);

    PictureList m_il16{16, 16, kInitialCapacity};
    PictureList m_il32{32, 32, kInitialCapacity};
    PictureList m_il64{64, 64, kInitialCapacity};
    PictureList m_il128{128, 128, kInitialCapacity};
    PictureList m_il256{256, 256, kInitialCapacity};
    PictureList m_ilIdentify1{kIdentifyWidth, kIdentifyHeight, kInitialCapacity};
    PictureList m_ilIdentify2{kIdentifyWidth, kIdentifyHeight, kInitialCapacity};
    PictureList m_ilIdentify3{kIdentifyWidth, kIdentifyHeight, kInitialCapacity};

private:
    IPictureSource& m_source;
};

// The images folder, always ending in a separator: the developers' folder
// "../Plomex/Res/Images/" when a debugger is attached and it is a directory,
// otherwise the program's own images folder.
std::string ChooseImagesFolder(bool debuggerAttached, const std::function<bool(const std::string&)>& isDirectory,
                               const std::string& programImagesFolder);

// The single image list set, built (with the program's pictures) on the first
// call and kept until the process exits.
BrenikImageList* GetBrenikImageList();
