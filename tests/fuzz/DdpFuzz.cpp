// A device-description (DDP) file as it lies in the DDP folder: whole records
// of 1024 bytes. The factory reads it into products; a file read whole is a
// run of whole records, and it adds at most one product a record. Each record
// decodes on its own, and a decoded record prints every key it holds.
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>

#include "model/records/DdpProduct.h"
#include "products/NodeFactory.h"
#include "tests/fuzz/FuzzTarget.h"

namespace {

const std::string& Folder()
{
    static const std::string folder = [] {
        const char* temporary = std::getenv("TMPDIR");
        return std::string(temporary != nullptr && temporary[0] == '/' ? temporary : "/tmp") + "/";
    }();
    return folder;
}

const std::string& FileName()
{
    static const std::string name = "ddp-fuzz-" + std::to_string(getpid()) + ".ddp";
    return name;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Whole records are what matters; a few make every case.
    size = std::min(size, 4 * DdpProduct::kRecordSize + 7);
    {
        std::ofstream file(Folder() + FileName(), std::ios::binary | std::ios::trunc);
        file.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    CNodeFactory factory;
    const bool whole = factory.addDdpFile(Folder(), FileName());
    std::remove((Folder() + FileName()).c_str());
    const size_t records = size / DdpProduct::kRecordSize;
    fuzz::Check(!whole || size % DdpProduct::kRecordSize == 0, "a file read whole is whole records");
    fuzz::Check(factory.GetProductCount() <= records, "at most one product a record");
    fuzz::Check(factory.GetProductLineItems().size() <= factory.GetProductCount(), "a palette entry has its product");

    for (size_t r = 0; r <= records; ++r) {
        DdpProduct::Record bytes{};
        const size_t from = r * DdpProduct::kRecordSize;
        if (from < size)
            std::memcpy(bytes.data(), data + from, std::min(bytes.size(), size - from));
        DdpProduct product;
        if (!product.Decode(bytes))
            continue;
        fuzz::Check(product.GetInstances().size() == product.GetInstanceCount() &&
                        product.GetInstances().size() <= DdpProduct::kMaxInstances,
                    "a decoded record holds the keys it counts");
        fuzz::Check(product.GetRawName().size() == DdpProduct::kNameSize, "the name field keeps its size");
        product.GetName(true);
        product.ToString();
    }
    return 0;
}
