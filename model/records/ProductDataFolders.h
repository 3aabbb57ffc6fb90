#pragma once
// Where the product data lies: the device-description (DDP) files with their
// product pictures, and the product catalogue files. Both folders lie in the
// computer's common application-data folder, shared by every user; while a
// debugger is attached the developers' copies beside the working folder are
// used instead. Every folder text ends in a path separator.
#include <cstdint>
#include <string>

// Names another folder in place of the common application-data folder (an
// installation that keeps its data elsewhere, or a test).
inline constexpr const char* kCommonDataFolderVariable = "TESSARY_COMMON_DATA_FOLDER";
inline constexpr const char* kCommonDataFolder = "/var/lib";

// The developers' copies, relative to the working folder.
inline constexpr const char* kDevelopmentDdpFolder = "../Plomex/Res/DDP/";
inline constexpr const char* kDevelopmentProductsFolder = "../Plomex/Res/Products/";

// The common application-data folder, without a trailing separator; empty when
// there is none (the variable names a relative path).
std::string GetCommonAppDataFolder();

// common + "/Brenik/DDP/"; empty without a common folder.
std::string GetDdpFolder();

// The 16-pixel picture of a product: "D<GTIN> 16.png" in the DDP folder, the
// GTIN in decimal; empty without a common folder.
std::string GetProductImagePath(uint64_t gtin);

// The catalogue folder: the developers' copy when a debugger is attached and it
// exists; else common + "/" + the machine profile's "Company Name Ex" +
// "/Products/", created with its parents (the path is answered even when that
// fails); without a common folder the developers' copy under a debugger, else "".
std::string GetProductsFolder();
