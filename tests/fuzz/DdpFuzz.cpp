// A device-description (DDP) file as it lies in the DDP folder: whole records
// of 1024 bytes. The factory reads it into products; a file read whole is a
// run of whole records, and it adds at most one product a record. Each record
// decodes on its own, and a decoded record prints every key it holds. A
// described control device made from a decoded record either refuses it and
// stands in its generic form, or keeps it with every input record inside its
// memory image; either way its defaults, frames and key events stay inside
// the image.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>

#include "devices/LumivexControlDE_DDP.h"
#include "model/records/DaliDDpControlInfo.h"
#include "model/records/DdpProduct.h"
#include "products/NodeFactory.h"
#include "tests/fuzz/FuzzTarget.h"

namespace {

const std::string& Folder()
{
    static const std::string folder = fuzz::HomeFolder() + "/";
    return folder;
}

const std::string& FileName()
{
    static const std::string name = "ddp-fuzz.ddp";
    return name;
}

// A described control device of the record: its checks, defaults, a few
// frames from the line and every key event.
void DriveDevice(const DdpProduct& product, const uint8_t* frames, size_t size)
{
    const CProductId id(CLumivexControlDE_DDP::kSubFamily, product.GetGtin());
    CDaliDDpControlInfo info(0, 0, std::make_unique<DdpProduct>(product), CLumivexControlDE_DDP::kSubFamily, id,
                             "fuzz");
    CLumivexControlDE_DDP device(id, 1, &info);
    if (device.GetDdpRecord() != nullptr) {
        const uint32_t records = device.GetRecordCount();
        fuzz::Check(records <= DdpProduct::kMaxInstances, "a kept record has at most 32 input records");
        fuzz::Check(CDdpDaliDE::kRecordBase + 6 * records <= device.GetE2Size() &&
                        device.GetE2Size() <= CDdpDaliDE::kImageFieldSize,
                    "a kept record's input records lie inside its image");
    }
    device.SetE2Defaults();
    device.GetFieldChecksum(CBaseDaliDE::kE2Field);
    device.GetBrenikNetDeviceType();
    for (size_t at = 0; at + 2 <= std::min<size_t>(size, 64); at += 2) {
        const uint8_t frame[3] = {static_cast<uint8_t>((frames[at] & 1) ? 0x58 : 0x50), frames[at], frames[at + 1]};
        device.OnDaliFrame(frame, 0, 0);
    }
    for (uint32_t event = 0; event < 64; ++event)
        device.ProcessInputEvent(event);
    fuzz::Check(device.GetFieldLength(CBaseDaliDE::kE2Field) == CDdpDaliDE::kImageFieldSize,
                "the image field keeps its length");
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
        DriveDevice(product, data, size);
    }
    return 0;
}
