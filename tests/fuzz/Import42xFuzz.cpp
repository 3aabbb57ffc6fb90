// A design file of the 4.2x generation as the shell opens it: the input is the
// file's records after a 4.2.1.0 header, read with the legacy framing and
// converted into a new application root. Whatever converts saves as a current
// design file that loads again.
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <memory>
#include <string>

#include "system/SysXRoot.h"
#include "tests/fuzz/DesignFuzzRoots.h"
#include "tests/fuzz/FuzzTarget.h"
#include "tests/support/FactoryRoots.h"

namespace {
constexpr uint32_t kVersion42 = 0x04020100; // 4.2.1.0
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::LoadDesignNodeClassesOnce();
    const std::string input = fuzz::DesignFolder() + "/input-42x.tessary";
    const std::string saved = fuzz::DesignFolder() + "/converted.tessary";
    {
        std::ofstream file(input, std::ios::binary | std::ios::trunc);
        const uint32_t header[2] = {kVersion42, 0};
        file.write(reinterpret_cast<const char*>(header), sizeof header);
        file.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    bool loaded = false;
    std::unique_ptr<CSysXRoot> root = fuzz::OpenDesign(input, loaded);
    // A damaged file stops at its bad record and keeps what came before: that part is a design too.
    fuzz::Check(fuzz::SaveDesign(*root, saved), "a converted design saves");
    DestroyFactoryRoot(root);
    bool reloaded = false;
    root = fuzz::OpenDesign(saved, reloaded);
    fuzz::Check(reloaded, "a converted design loads again");
    DestroyFactoryRoot(root);
    for (const std::string& path : {input, saved})
        std::remove(path.c_str());
    return 0;
}
