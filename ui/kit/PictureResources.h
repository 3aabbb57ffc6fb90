#pragma once
// The program's picture resources by number and type ("PNG", "BITMAP", "GIF"),
// decoded, as the picture controls load them. The program installs its loader
// (ProgramPictureResources) at start-up; until then the default loads nothing
// and logs that it is not there.
#include <QByteArray>
#include <QImage>

#include <cstdint>
#include <map>
#include <string>

class IPictureResources {
public:
    virtual ~IPictureResources() = default;
    // A null image when the resource is missing, empty or cannot be decoded.
    virtual QImage Load(uint32_t resourceId, const std::string& resourceType) = 0;
    // A bitmap resource by name; a null image when there is none.
    virtual QImage LoadNamed(const std::string& resourceName) = 0;
    // The resource's file as it is stored, for pictures of several frames
    // (an animated "GIF"); empty when it is missing. Loaders without files
    // have none.
    virtual QByteArray LoadData(uint32_t /*resourceId*/, const std::string& /*resourceType*/) { return {}; }
};

// Installs the loader (null goes back to the default).
void SetPictureResources(IPictureResources* resources);
IPictureResources& GetPictureResources();

// The picture of that number: its "PNG" resource when there is one, else its
// bitmap resource; fromPng tells which it was.
QImage LoadPngOrBitmap(uint32_t resourceId, bool* fromPng = nullptr);
// The program's own picture of that number when it has one, else the
// stand-in drawn for it (a null image when there is none).
QImage LoadPngOrStandIn(uint32_t resourceId, const std::map<uint32_t, QImage>& standIns);
