#pragma once
// CClipboardDataWrapper: the one object that puts object references, palette
// products and text on the clipboard and reads them back, for copy and paste
// and for drag and drop alike.
//
// Both registered formats carry an array blob of little-endian 32-bit words:
//     count n, element size s, n elements of s bytes, trailer tag 8, source value
// 16 + n*s bytes in all. The source value of "ObjectRefs" names the window the
// references came from; that of "PRODUCTID_TYPE" is 0.
//
// Source values: a window handle is no 32-bit value in Qt, so every window
// that copies or drags gets a 32-bit source id of its own (SourceIdOf), made on
// first use and never given to another window, also after it has gone. 0 names
// no window.
//
// The clipboard owns the data it is given and a drag owns its own, so every
// attach places the data on the clipboard and hands the caller a second copy
// (for a drag; a copy command just drops it). Null: nothing was attached and
// the clipboard is unchanged.
//
// Readers never read past the block they are given: a blob shorter than its
// header, or whose elements do not fit, yields nothing.
//
// References name nodes of this process only: another run's (or another
// program's) references may name other nodes here. Every "ObjectRefs" attach
// therefore carries this run's random token under kProcessTokenFormat, and
// the readers refuse references without it, with a line in the log.
//
// Main thread only.
#include <QMimeData>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class QObject;

class CClipboardDataWrapper {
public:
    static constexpr uint32_t kTrailerTag = 8;
    static constexpr uint32_t kObjectRefSize = 4;
    static constexpr uint32_t kProductRecordSize = 44;
    static constexpr uint32_t kHeaderSize = 8;
    static constexpr uint32_t kTrailerSize = 8;
    // The private format of the run's token beside "ObjectRefs".
    static constexpr const char* kProcessTokenFormat = "application/x-tessary-process-token";

    // The process-wide wrapper, built on first use.
    static CClipboardDataWrapper& Get();

    CClipboardDataWrapper() = default;
    virtual ~CClipboardDataWrapper() = default;
    CClipboardDataWrapper(const CClipboardDataWrapper&) = delete;
    CClipboardDataWrapper& operator=(const CClipboardDataWrapper&) = delete;

    // The window's source id; 0 for null.
    static uint32_t SourceIdOf(const QObject* window);

    // Replaces the clipboard's contents by the bytes under the format (with
    // the run's token for "ObjectRefs"). Null bytes, or a clipboard that does
    // not take them: null.
    std::unique_ptr<QMimeData> AttachObjectRefs(const char* format, const uint8_t* bytes, size_t length);
    // The blob of count elements of elementSize bytes and the trailer {tag, value}.
    // Null elements, a count or an element size of 0: nothing attached.
    std::unique_ptr<QMimeData> AttachArray(const char* format, const void* elements, uint32_t count,
                                           uint32_t elementSize, const uint32_t trailer[2]);
    // The references as "ObjectRefs" with the trailer {8, sourceValue}; an
    // empty list attaches nothing.
    std::unique_ptr<QMimeData> AttachObjectRefList(const std::vector<uint32_t>& refs, uint32_t sourceValue);
    // Plain text (UTF-8).
    std::unique_ptr<QMimeData> AttachText(const std::string& text);

    // Appends the "ObjectRefs" references of the data in order and, when the
    // blob has its trailer, stores its source value (else sourceValue is left
    // as it was). True when the blob's count is not 0. An element size other
    // than 4 is an assertion and yields nothing; references without this
    // run's token yield nothing and leave sourceValue alone.
    bool ReadObjectRefs(const QMimeData* data, std::vector<uint32_t>& refs, uint32_t& sourceValue);
    bool GetObjectRefs(const QMimeData* data, std::vector<uint32_t>& refs);
    // The whole blob of the format in buffer, with its count and element size
    // (not checked against a format); true when the count is not 0. A blob
    // whose elements do not fit it gives count 0 and false.
    bool ParseArray(const QMimeData* data, const char* format, std::vector<uint8_t>& buffer, uint32_t& count,
                    uint32_t& elementSize);
    // The size of the format's block; 0 without data or format.
    size_t GetArraySize(const QMimeData* data, const char* format) const;
    // The whole block of the format; false without data or format.
    bool CopyArray(const QMimeData* data, const char* format, std::vector<uint8_t>& buffer) const;
    // The plain text of the data, up to its first null character; false
    // without text.
    bool GetText(const QMimeData* data, std::string& text) const;

    // Something was copied or dragged during this run.
    bool HasDataSource() const { return m_bHasDataSource; }

private:
    bool m_bHasDataSource = false;
};
