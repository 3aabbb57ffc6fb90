#include "ui/trees/RouterFileTreeRules.h"

#include <filesystem>
#include <fstream>
#include <system_error>

#include "model/RouterFlashFiles.h"

namespace fs = std::filesystem;

std::optional<size_t> RouterFileTreeRules::RegionRow(uint32_t itemData)
{
    // Only the listing makes region items; any other value is no region.
    if (!IsRouterFlashRegionItem(itemData))
        return std::nullopt;
    return RouterFlashRegionOfItem(itemData);
}

uint32_t RouterFileTreeRules::RegionItemData(size_t row)
{
    return RouterFlashRegionItemData(row);
}

std::optional<size_t> RouterFileTreeRules::RouterIndex(const std::vector<uint32_t>& chain)
{
    for (size_t i = 0; i < chain.size(); ++i)
        if ((chain[i] & ~kRouterFlashRegionItemFlag) >= kFirstRouterData)
            return i;
    return std::nullopt;
}

bool RouterFileTreeRules::IsSafePathComponent(const std::string& name)
{
    if (name.empty() || name == "." || name == "..")
        return false;
    for (const char c : name)
        if (c == '/' || c == '\\' || static_cast<unsigned char>(c) < 0x20)
            return false;
    return true;
}

std::string RouterFileTreeRules::RouterFolder(const std::string& workgroupFolder, const std::string& addressText)
{
    return workgroupFolder + "/File System/" + addressText;
}

RouterFileTreeRules::DownloadMode RouterFileTreeRules::ModeFor(bool ctrl, bool shift)
{
    if (ctrl)
        return DownloadMode::AllRegions;
    return shift ? DownloadMode::Flashable : DownloadMode::Selected;
}

std::vector<RouterFileTreeRules::Transfer> RouterFileTreeRules::AllRegionTransfers()
{
    std::vector<Transfer> transfers;
    for (size_t row = 0; row < kRouterFlashRegionCount; ++row)
        transfers.push_back({kRouterFlashRegions[row], kRouterFirmwareFilesBanked[row]});
    return transfers;
}

std::vector<RouterFileTreeRules::FlashableStep> RouterFileTreeRules::FlashableSteps()
{
    // The halves are joined just before the copy of the joined file is made.
    std::vector<FlashableStep> steps;
    for (const size_t row : RouterFlashableRegions()) {
        if (row == 2)
            steps.push_back({true, {}});
        steps.push_back({false, kRouterFirmwareFiles[row]});
    }
    return steps;
}

namespace {

void AppendLittleEndian(std::string& out, uint32_t value)
{
    for (int shift = 0; shift < 32; shift += 8)
        out.push_back(static_cast<char>((value >> shift) & 0xFF));
}

} // namespace

std::string RouterFileTreeRules::BootHeader(uint32_t length)
{
    std::string header;
    AppendLittleEndian(header, 36);
    AppendLittleEndian(header, 36);
    header.append("bootHdr", 7);
    header.append(2, '\0');
    AppendLittleEndian(header, 0);
    AppendLittleEndian(header, 1);
    AppendLittleEndian(header, 0x4000);
    AppendLittleEndian(header, length);
    return header;
}

bool RouterFileTreeRules::ReadWhole(const std::string& path, std::string& bytes, std::string& error)
{
    std::error_code code;
    if (!fs::is_regular_file(path, code)) {
        error = path + ": no such file";
        return false;
    }
    const uintmax_t size = fs::file_size(path, code);
    if (code) {
        error = path + ": " + code.message();
        return false;
    }
    if (size > kMaxFileBytes) {
        error = path + ": larger than " + std::to_string(kMaxFileBytes) + " bytes";
        return false;
    }
    std::ifstream in(path, std::ios::binary);
    bytes.assign(static_cast<size_t>(size), '\0');
    if (!in || !in.read(bytes.data(), static_cast<std::streamsize>(size)) || in.peek() != EOF) {
        error = path + ": could not be read whole";
        return false;
    }
    return true;
}

bool RouterFileTreeRules::WriteWhole(const std::string& path, const std::string& bytes, std::string& error)
{
    const std::string temporary = path + ".part";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        if (out)
            out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        out.close();
        if (!out) {
            std::error_code ignored;
            fs::remove(temporary, ignored);
            error = path + ": could not be written";
            return false;
        }
    }
    std::error_code code;
    fs::rename(temporary, path, code);
    if (code) {
        fs::remove(temporary, code);
        error = path + ": could not be written";
        return false;
    }
    return true;
}

bool RouterFileTreeRules::MakeFlashableCopy(const std::string& folder, const std::string& file, std::string& error)
{
    std::string bytes;
    if (!ReadWhole(folder + "/" + file, bytes, error))
        return false;
    std::error_code code;
    const std::string target = folder + "/" + kFlashableFolder;
    fs::create_directories(target, code);
    std::string image = BootHeader(static_cast<uint32_t>(bytes.size()));
    image += bytes;
    return WriteWhole(target + "/" + file, image, error);
}

bool RouterFileTreeRules::JoinDataHalves(const std::string& folder, std::string& error)
{
    std::string first;
    std::string second;
    if (!ReadWhole(folder + "/" + kRouterFirmwareFilesBanked[2], first, error) ||
        !ReadWhole(folder + "/" + kRouterFirmwareFilesBanked[3], second, error))
        return false;
    return WriteWhole(folder + "/" + kRouterFirmwareFiles[2], first + second, error);
}
