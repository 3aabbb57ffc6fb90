#pragma once
// The decisions of the router file tree, free of windows: what an item's data
// means, which router an item belongs to, where a router's files are kept, what
// a download command fetches, and the two local file operations that turn the
// downloaded flash regions into flashable images.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class RouterFileTreeRules {
public:
    // Item data below kFirstRouterData that is not a region item: the item that
    // heads the region items, a router folder and a router file.
    static constexpr uint32_t kHeadingData = 0;
    static constexpr uint32_t kFolderData = 1;
    static constexpr uint32_t kFileData = 2;
    // Data (bit 31 cleared) of 6 or more marks a router item.
    static constexpr uint32_t kFirstRouterData = 6;

    // The region row of a region item's data; none for any other item.
    static std::optional<size_t> RegionRow(uint32_t itemData);
    static uint32_t RegionItemData(size_t row);
    // The index in chain (the item's data, then its parents' up to the top) of
    // the first item that is a router item; none when no item of the chain is.
    static std::optional<size_t> RouterIndex(const std::vector<uint32_t>& chain);

    // The one folder level a workgroup name may stand for: none for an empty
    // name, "." or "..", or a name with a slash, a backslash or a control character.
    static bool IsSafePathComponent(const std::string& name);
    // "<workgroupFolder>/File System/<address>": the router's local folder,
    // where workgroupFolder is the workgroup's folder in the program's repository.
    static std::string RouterFolder(const std::string& workgroupFolder, const std::string& addressText);
    static constexpr const char* kFlashableFolder = "Flashable";

    // What the download command does, by the keys held: Ctrl downloads every
    // region of every router, Shift prepares the flashable files of every
    // router, neither downloads the selected items. Ctrl wins when both are held.
    enum class DownloadMode { Selected, AllRegions, Flashable };
    static DownloadMode ModeFor(bool ctrl, bool shift);

    struct Transfer {
        std::string remote; // the name the router's FTP server knows
        std::string local;  // the file name in the router's folder
    };
    // Every region in row order, as the Ctrl download fetches them.
    static std::vector<Transfer> AllRegionTransfers();

    // One step of the flashable set: a boot-header copy of a file, or the join
    // of the data halves.
    struct FlashableStep {
        bool join = false;
        std::string file; // the copied file (for a copy)
    };
    static std::vector<FlashableStep> FlashableSteps();

    // The 33-byte header of a flashable image of a file of that length.
    static constexpr size_t kBootHeaderSize = 33;
    static std::string BootHeader(uint32_t length);

    // Files read whole are bounded: a file larger than this is refused.
    static constexpr uintmax_t kMaxFileBytes = 64u * 1024u * 1024u;

    // Writes folder/Flashable/file as the boot header followed by the whole of
    // folder/file. False, with error, when the file cannot be read, is too
    // large or the copy cannot be written; nothing half-written is left.
    static bool MakeFlashableCopy(const std::string& folder, const std::string& file, std::string& error);
    // Writes folder/data.bin as the whole of data_a.bin followed by the whole
    // of data_b.bin; false, with error, as above.
    static bool JoinDataHalves(const std::string& folder, std::string& error);

    // Reads a file whole (at most kMaxFileBytes); false, with error, otherwise.
    static bool ReadWhole(const std::string& path, std::string& bytes, std::string& error);
    // Writes a file through a temporary name in its folder, renamed over the
    // old one only when every byte is written.
    static bool WriteWhole(const std::string& path, const std::string& bytes, std::string& error);
};
