// A design file as the shell opens it: a new application root from the root
// factory, the file's records replayed into it. A file that loads is saved,
// and that save loads and saves again to the same records (time stamps
// aside): what the loader keeps of a file, it keeps for good.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "model/SysXMessageWrapper.h"
#include "model/SysXMsgCoding.h"
#include "system/SysXRoot.h"
#include "system/XDomain.h"
#include "tests/fuzz/DesignFuzzRoots.h"
#include "tests/fuzz/FuzzTarget.h"
#include "tests/support/FactoryRoots.h"

namespace {

constexpr size_t kHeaderSize = 8;

std::string ReadBytes(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
}

// The records after the header, each expanded and with its time stamp cleared.
std::vector<std::vector<uint8_t>> Records(const std::string& path)
{
    const std::string bytes = ReadBytes(path);
    std::vector<std::vector<uint8_t>> records;
    size_t at = kHeaderSize;
    while (at + 4 <= bytes.size()) {
        uint32_t header = 0;
        std::memcpy(&header, bytes.data() + at, 4);
        const size_t length = header & SYSX_HDR_LENGTH;
        fuzz::Check(length >= 4 && at + length <= bytes.size(), "a saved record lies inside the file");
        SysXMsgBuffer words{};
        auto* out = reinterpret_cast<uint8_t*>(words.data());
        if (header & SYSX_HDR_COMPRESSED) {
            const size_t body = SysXRleExpand(reinterpret_cast<const uint8_t*>(bytes.data() + at + 4), length - 4,
                                              out + 4, SYSXMSGSIZE_MAX - 4);
            fuzz::Check(body != kRleOverflow, "a saved record expands");
            words[0] = (header & ~(SYSX_HDR_LENGTH | SYSX_HDR_COMPRESSED)) | static_cast<uint32_t>(body + 4);
        } else {
            std::memcpy(out, bytes.data() + at, length);
        }
        CXMsg msg;
        if (msg.ChangeTree(words.data(), false) && msg.HasTimeStamp())
            msg.SetTimeStamp(0);
        records.emplace_back(out, out + (words[0] & SYSX_HDR_LENGTH));
        at += length;
    }
    fuzz::Check(at == bytes.size(), "a saved file is whole records");
    return records;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::LoadDesignNodeClassesOnce();
    const std::string input = fuzz::DesignFolder() + "/input.tessary";
    const std::string first = fuzz::DesignFolder() + "/first.tessary";
    const std::string second = fuzz::DesignFolder() + "/second.tessary";
    {
        std::ofstream file(input, std::ios::binary | std::ios::trunc);
        file.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    bool loaded = false;
    std::unique_ptr<CSysXRoot> root = fuzz::OpenDesign(input, loaded);
    if (loaded) {
        // A local domain the file does not describe keeps member id 0, which
        // reads as its serial number; a load of its record writes the serial
        // number in. Both name the same id, so the first save is given the
        // second's form.
        if (CXDomain* local = root->GetLocalDomain())
            local->EnsureRouterMemberId();
        fuzz::Check(fuzz::SaveDesign(*root, first), "a loaded design saves");
        DestroyFactoryRoot(root);
        bool reloaded = false;
        root = fuzz::OpenDesign(first, reloaded);
        fuzz::Check(reloaded, "a saved design loads");
        fuzz::Check(fuzz::SaveDesign(*root, second), "a reloaded design saves");
        const std::string firstBytes = ReadBytes(first);
        fuzz::Check(firstBytes.size() >= kHeaderSize && firstBytes.compare(0, 4, ReadBytes(second), 0, 4) == 0,
                    "the version word stays");
        const auto saved = Records(first);
        const auto again = Records(second);
        for (size_t i = 0; i < std::max(saved.size(), again.size()); ++i) {
            if (i < saved.size() && i < again.size() && saved[i] == again[i])
                continue;
            std::fprintf(stderr, "record %zu:\n", i);
            for (const auto* record : {&saved, &again}) {
                if (i < record->size())
                    for (uint8_t byte : (*record)[i])
                        std::fprintf(stderr, "%02x", byte);
                std::fprintf(stderr, "\n");
            }
        }
        fuzz::Check(saved == again, "a saved design loads and saves to the same records");
    }
    DestroyFactoryRoot(root);
    for (const std::string& path : {input, first, second})
        std::remove(path.c_str());
    return 0;
}
