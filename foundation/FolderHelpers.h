#pragma once
// Free helpers for file names and folders beside the file wrapper: splitting a
// path, the extension of a path, listing a folder's files, creating a folder with
// its parents, measuring and emptying a folder tree. They keep no state.
//
// Paths are UTF-8 with "/" separators. Folder listings match names the way a
// Windows listing does: "*." + extension, without regard to letter case.
#include <cstdint>
#include <string>
#include <vector>

// IsValidFileName (name holds none of the characters a file name may not contain)
// lives with the shared file-name characters.
#include "foundation/tables/PerFileStrings.h"

// Splits a path at its last separator ("\" when backslash is set, else "/") into
// the directory before it and the name after it; the name's text after its last
// "." goes to extension and the rest to baseName (the whole name with
// keepExtensionInName). A name without "." leaves extension untouched. False, with
// the outputs untouched, when the path has no separator.
bool SplitPath(const std::string& path, std::string& directory, std::string& baseName, std::string& extension,
               bool backslash, bool keepExtensionInName);

// The text after the last "." of the path's last entry; a path without one
// reports an assertion and gives an empty text.
std::string GetFileExtension(const std::string& path);

// The files (never folders) of the folder with the extension ("*" for every
// file), as names or full paths, in the order the file system lists them. The
// names are cleared first. False only for an empty folder text; a folder that
// cannot be listed gives no names.
bool FindFiles(const std::string& folder, std::vector<std::string>& names, bool namesOnly,
               const std::string& extension);
uint32_t CountFiles(const std::string& folder, const std::string& extension);

struct FolderEntry {
    bool isFile = false; // false for a folder
    std::string fullPath;
};

// Like FindFiles, but folders are kept as well and names that begin with "." or
// "_" are skipped.
bool ListFolderEntries(const std::string& folder, std::vector<FolderEntry>& entries, const std::string& extension);

// Creates the folder and every missing parent; true when the folder exists afterwards.
bool CreateDirectoryPath(const std::string& path);
// A name from a file, a design or a router made fit to be one component of a
// path: separators become "_", and an empty name, "." and ".." become the fallback.
std::string OnePathComponent(const std::string& name, const std::string& fallback);

// The bytes of every file under the folder (symbolic links are not followed).
// Called with depth 0, it also appends to oldFolders each direct sub-folder whose
// creation time (32-bit seconds since 1970-01-01 UTC) is before cutOff.
uint64_t GetFolderSize(std::vector<std::string>& oldFolders, const std::string& folder, int depth, uint32_t cutOff);

// Deletes the folder's files, with recurse also its sub-folders, and then the
// folder itself when nothing stayed. Names that begin with "." stay. Answers 0 on
// success (a folder that does not exist counts as one), else the system error
// code (an errno value). A symbolic link is removed, never followed.
uint32_t DeleteFolderContents(const std::string& folder, bool recurse);
