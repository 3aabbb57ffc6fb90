#pragma once
// Whole files as text, for tests that prepare or inspect files.
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>

// Writes the bytes as the whole file, making its folder first.
inline void WriteText(const std::string& path, const std::string& bytes)
{
    std::error_code error;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), error);
    std::ofstream(path, std::ios::binary) << bytes;
}

// The whole file, empty when it cannot be read.
inline std::string ReadText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}
