#pragma once
// The small file object through which the program reads and writes its own data
// (language files, design-file records, exported node trees, scripts, logs): a
// full path kept together with its parts, a C stream opened on it with a mode,
// and whole-buffer reads and writes.
//
// Paths are UTF-8 with "/" between folder and name:
//     full path            = directory + "/" + base name + "." + extension
//     path w/o extension   = directory + "/" + base name
// The object owns its stream; the destructor closes it. It belongs to one thread
// at a time. No virtual operations: the design-file manager derives from it.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

class CWin32File {
public:
    // Splits the path into directory, base name and extension; open mode empty.
    explicit CWin32File(const std::string& fullPath);
    CWin32File(const std::string& fullPath, const std::string& openMode);
    // Full path = path without extension + "." + extension.
    CWin32File(const std::string& pathWithoutExtension, const std::string& extension, const std::string& openMode);
    // Copies the texts, not the stream: the copy is closed.
    CWin32File(const CWin32File& other);
    // The same for an assignment; the target's own stream is closed first.
    CWin32File& operator=(const CWin32File& other);
    ~CWin32File();

    // True when the stream is open afterwards; an open stream is kept as it is.
    // The mode, when given and not empty, replaces the object's mode for this open.
    bool Open(const std::string& mode = std::string());
    // True when an open stream closed without error; false without a stream.
    bool Close();
    bool IsOpen() const { return m_pFile != nullptr; }

    // Reads exactly length bytes; false when fewer arrive.
    bool Read(void* buffer, size_t length);
    // Write all bytes; false when not all were written.
    bool Write(const std::string& text);
    bool WriteBytes(const void* buffer, size_t length);
    // False when buffered bytes could not be written (errno tells why).
    bool Flush();
    // Positions the stream where it is (which makes a switch between reading and
    // writing legal) or at its end.
    void SeekToCurrent();
    void SeekToEnd();

    // The size of the file at the full path, from the file system; 0 when it
    // cannot be read, 0xFFFFFFFF for files of 4 GiB and more.
    uint32_t GetSize() const;

    // False without a wrapper or when the file cannot be opened for reading;
    // otherwise closes the wrapper's own stream and answers Close().
    static bool CloseIfExists(CWin32File* file);

    void SetFullPath(const std::string& path);
    void SetDirectory(const std::string& directory);
    // Ignores a name holding a character that may not stand in a file name.
    void SetBaseName(const std::string& name);
    void SetExtension(const std::string& extension);

    const std::string& GetFullPath() const { return m_strFullPath; }
    const std::string& GetPathWithoutExtension() const { return m_strPathWithoutExtension; }
    const std::string& GetDirectory() const { return m_strDirectory; }
    const std::string& GetBaseName() const { return m_strBaseName; }
    const std::string& GetExtension() const { return m_strExtension; }
    const std::string& GetOpenMode() const { return m_strOpenMode; }

protected:
    std::string m_strFullPath;
    std::string m_strPathWithoutExtension;
    std::string m_strDirectory; // without a trailing separator
    std::string m_strBaseName;
    std::string m_strExtension; // without the dot
    std::string m_strOpenMode;  // a C library file mode
    std::FILE* m_pFile = nullptr;

private:
    void SplitFullPath();
    void RebuildFullPath();
    void RebuildPathWithoutExtension();
};
