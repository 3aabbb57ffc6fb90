#pragma once
// The program's picture resources: files named by resource number and type
// in the "Pictures" folder among the program's resources ("310.bmp" for a
// bitmap resource, "547.png" for a "PNG" one, "Logo.bmp" for a named one).
// The identify pictures the program ships without are drawn stand-ins
// (sample data, ui/kit/sample), served as bitmap resources.
#include <string>

#include "ui/kit/PictureResources.h"

class ProgramPictureResources : public IPictureResources {
public:
    // folder: where the files lie; empty when the program has none (then
    // only the stand-ins load).
    explicit ProgramPictureResources(std::string folder);

    QImage Load(uint32_t resourceId, const std::string& resourceType) override;
    QImage LoadNamed(const std::string& resourceName) override;
    QByteArray LoadData(uint32_t resourceId, const std::string& resourceType) override;

    // The file name of a resource of that type; empty for a type with no files.
    static std::string FileName(uint32_t resourceId, const std::string& resourceType);
    // The "Pictures" folder among the program's resources; empty when there are none.
    static std::string ProgramFolder();

private:
    QImage LoadFile(const std::string& name) const;

    std::string m_folder;
};
