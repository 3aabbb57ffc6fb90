/*
 * Packs arrays into self-describing blobs, puts them or plain text on Qt's clipboard, and unpacks
 * them again with bounds checks. Writing goes in steps: a list of references becomes little-endian
 * elements, then a blob with header and trailer, then a format on the clipboard, with a duplicate
 * for the caller. Reading goes the other way: the block is copied out of the mime data, its header
 * is checked in ViewBlob, and only then are elements taken. The token and the window ids live in
 * function-local statics, so they are made on first use and last for the run.
 */
#include "ui/trees/ClipboardDataWrapper.h"

#include <QByteArray>
#include <QClipboard>
#include <QGuiApplication>
#include <QObject>
#include <QString>

#include <chrono>
#include <cstring>
#include <exception>
#include <random>
#include <unordered_map>

#include "foundation/Diagnostics.h"
#include "model/ClipboardFormats.h"
#include "model/ClipboardRules.h"

namespace {

constexpr const char* kModule = "ClipboardDataWrapper";
constexpr const char* kCopyAborted = "CClipboardDataWrapper::AttachObjectRefs - Memory Exception -Copy aborted";
constexpr const char* kForeignRefs =
    "CClipboardDataWrapper::ReadObjectRefs - object references not written by this program run are refused";
// Must stay a multiple of 8: the token is filled by copying whole words of 4 or, in the fallback,
// 8 bytes, and a last partial word would be written past the buffer.
constexpr size_t kTokenSize = 16;

// The run's token: random, made once, never written anywhere but beside the
// references this run puts on the clipboard or in a drag.
const QByteArray& ProcessToken()
{
    static const QByteArray token = [] {
        QByteArray bytes(static_cast<qsizetype>(kTokenSize), '\0');
        try {
            std::random_device device;
            for (qsizetype i = 0; i < bytes.size(); i += 4) {
                const uint32_t value = device();
                std::memcpy(bytes.data() + i, &value, 4);
            }
        } catch (const std::exception&) {
            // Without an entropy source the token is as good as the clock
            // and the address space make it; it only has to differ from
            // other runs'.
            const uint64_t seed = static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()) ^
                                  reinterpret_cast<uintptr_t>(&bytes);
            std::mt19937_64 generator(seed);
            // Starts again from byte 0, so draws made before the exception are overwritten.
            for (qsizetype i = 0; i < bytes.size(); i += 8) {
                const uint64_t value = generator();
                std::memcpy(bytes.data() + i, &value, 8);
            }
        }
        return bytes;
    }();
    return token;
}

bool IsObjectRefsFormat(const char* format)
{
    return std::strcmp(format, ObjectRefsFormat) == 0;
}

void PutBlock(QMimeData& data, const QString& name, const QByteArray& block, bool withToken)
{
    data.setData(name, block);
    if (withToken)
        data.setData(QString::fromLatin1(CClipboardDataWrapper::kProcessTokenFormat), ProcessToken());
}

// Assembled byte by byte, so the word may start at any offset, as a trailer does after elements of
// odd size. Each byte is widened before its shift, since a promoted int could overflow at 24 bits.
uint32_t ReadWord(const uint8_t* at)
{
    return static_cast<uint32_t>(at[0]) | (static_cast<uint32_t>(at[1]) << 8) | (static_cast<uint32_t>(at[2]) << 16) |
           (static_cast<uint32_t>(at[3]) << 24);
}

// Lowest byte first, the inverse of ReadWord: 44 is written as 2C 00 00 00.
void AppendWord(QByteArray& bytes, uint32_t word)
{
    for (int shift = 0; shift < 32; shift += 8)
        bytes.append(static_cast<char>((word >> shift) & 0xFF));
}

// The source ids of the windows: made on first use, dropped when the window
// goes, never made twice, so a new window at a freed address gets its own.
struct SourceIds {
    uint32_t last = 0;
    std::unordered_map<const QObject*, uint32_t> byWindow;
};

SourceIds& TheSourceIds()
{
    static SourceIds ids;
    return ids;
}

// What a blob's header says, checked against its block.
struct BlobView {
    uint32_t count = 0;
    uint32_t elementSize = 0;
    bool elementsFit = false;
    bool hasTrailer = false;
    uint32_t sourceValue = 0;
};

// Three elements of 4 bytes end at 8 + 12 = 20, so the block needs 20 bytes for them to fit and 28
// for a trailer to be looked for. A block shorter than the header keeps the defaults: count 0 and
// nothing fitting. Count and size are reported even when the elements do not fit, so callers must
// test elementsFit before they index.
BlobView ViewBlob(const std::vector<uint8_t>& block)
{
    BlobView view;
    if (block.size() < CClipboardDataWrapper::kHeaderSize)
        return view;
    view.count = ReadWord(block.data());
    view.elementSize = ReadWord(block.data() + 4);
    // In 64 bits: a hostile count times size must not wrap round into the block.
    const uint64_t elementsEnd =
        CClipboardDataWrapper::kHeaderSize + static_cast<uint64_t>(view.count) * view.elementSize;
    view.elementsFit = elementsEnd <= block.size();
    // The elements must fit first; their end is then known to lie inside the block. Other data
    // after them, without the tag, simply counts as no trailer.
    if (view.elementsFit && elementsEnd + CClipboardDataWrapper::kTrailerSize <= block.size() &&
        ReadWord(block.data() + elementsEnd) == CClipboardDataWrapper::kTrailerTag) {
        view.hasTrailer = true;
        view.sourceValue = ReadWord(block.data() + elementsEnd + 4);
    }
    return view;
}

} // namespace

CClipboardDataWrapper& CClipboardDataWrapper::Get()
{
    static CClipboardDataWrapper wrapper;
    return wrapper;
}

uint32_t CClipboardDataWrapper::SourceIdOf(const QObject* window)
{
    if (window == nullptr)
        return 0;
    SourceIds& ids = TheSourceIds();
    const auto found = ids.byWindow.find(window);
    if (found != ids.byWindow.end())
        return found->second;
    // After 4294967295 the counter wraps to 0, which stands for no window, so that value is
    // skipped.
    uint32_t id = ++ids.last;
    if (id == 0)
        id = ++ids.last;
    ids.byWindow.emplace(window, id);
    // The pointer is captured only as a map key and is not dereferenced; by the time destroyed is
    // emitted the window is already partly torn down.
    QObject::connect(window, &QObject::destroyed, [window] { TheSourceIds().byWindow.erase(window); });
    return id;
}

std::unique_ptr<QMimeData> CClipboardDataWrapper::AttachObjectRefs(const char* format, const uint8_t* bytes,
                                                                   size_t length)
{
    if (bytes == nullptr || format == nullptr)
        return nullptr;
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (clipboard == nullptr) {
        DIAG_LOG(0, DL_ERROR, 0, "%s", kCopyAborted);
        return nullptr;
    }
    const QString name = QString::fromLatin1(format);
    const QByteArray block(reinterpret_cast<const char*>(bytes), static_cast<qsizetype>(length));
    const bool withToken = IsObjectRefsFormat(format);
    auto placed = std::make_unique<QMimeData>();
    PutBlock(*placed, name, block, withToken);
    // The clipboard takes ownership, so placed is empty from here on and the caller's copy has to
    // be built anew.
    clipboard->setMimeData(placed.release());
    // setMimeData returns nothing; reading the format back is how a clipboard that did not take
    // the data is noticed.
    const QMimeData* now = clipboard->mimeData();
    if (now == nullptr || !now->hasFormat(name)) {
        DIAG_LOG(0, DL_ERROR, 0, "%s", kCopyAborted);
        return nullptr;
    }
    // Set only once the data was seen on the clipboard; no method here clears it again.
    m_bHasDataSource = true;
    auto copy = std::make_unique<QMimeData>();
    PutBlock(*copy, name, block, withToken);
    return copy;
}

std::unique_ptr<QMimeData> CClipboardDataWrapper::AttachArray(const char* format, const void* elements,
                                                              uint32_t count, uint32_t elementSize,
                                                              const uint32_t trailer[2])
{
    if (elements == nullptr || count == 0 || elementSize == 0 || trailer == nullptr)
        return nullptr;
    QByteArray blob;
    const size_t payload = static_cast<size_t>(count) * elementSize;
    blob.reserve(static_cast<qsizetype>(kHeaderSize + payload + kTrailerSize));
    AppendWord(blob, count);
    AppendWord(blob, elementSize);
    blob.append(static_cast<const char*>(elements), static_cast<qsizetype>(payload));
    AppendWord(blob, trailer[0]);
    AppendWord(blob, trailer[1]);
    return AttachObjectRefs(format, reinterpret_cast<const uint8_t*>(blob.constData()),
                            static_cast<size_t>(blob.size()));
}

std::unique_ptr<QMimeData> CClipboardDataWrapper::AttachObjectRefList(const std::vector<uint32_t>& refs,
                                                                      uint32_t sourceValue)
{
    if (refs.empty())
        return nullptr;
    // The elements travel little-endian, whatever the machine.
    QByteArray elements;
    for (uint32_t ref : refs)
        AppendWord(elements, ref);
    const uint32_t trailer[2] = {kTrailerTag, sourceValue};
    return AttachArray(ObjectRefsFormat, elements.constData(), static_cast<uint32_t>(refs.size()), kObjectRefSize,
                       trailer);
}

// Follows the same place, read back and duplicate steps as AttachObjectRefs, but without blob or
// token, so GetText can take text from other programs too.
std::unique_ptr<QMimeData> CClipboardDataWrapper::AttachText(const std::string& text)
{
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (clipboard == nullptr) {
        DIAG_LOG(0, DL_ERROR, 0, "%s", kCopyAborted);
        return nullptr;
    }
    const QString wide = QString::fromStdString(text);
    auto placed = std::make_unique<QMimeData>();
    placed->setText(wide);
    clipboard->setMimeData(placed.release());
    const QMimeData* now = clipboard->mimeData();
    if (now == nullptr || !now->hasText()) {
        DIAG_LOG(0, DL_ERROR, 0, "%s", kCopyAborted);
        return nullptr;
    }
    m_bHasDataSource = true;
    auto copy = std::make_unique<QMimeData>();
    copy->setText(wide);
    return copy;
}

bool CClipboardDataWrapper::ReadObjectRefs(const QMimeData* data, std::vector<uint32_t>& refs, uint32_t& sourceValue)
{
    std::vector<uint8_t> block;
    if (!CopyArray(data, ObjectRefsFormat, block))
        return false;
    const QString tokenFormat = QString::fromLatin1(kProcessTokenFormat);
    if (!data->hasFormat(tokenFormat) || data->data(tokenFormat) != ProcessToken()) {
        DIAG_LOG(DF_UI, DL_WARNING, 0, "%s", kForeignRefs);
        return false;
    }
    const BlobView view = ViewBlob(block);
    // Comes after the token check, so foreign data has not touched sourceValue. It is set even
    // when the block then yields no references, for example with a count of 0.
    if (view.hasTrailer)
        sourceValue = view.sourceValue;
    // A block shorter than its header has an element size of 0 merely by default; it is left to
    // the next test instead of raising the assertion.
    if (block.size() >= kHeaderSize && view.elementSize != kObjectRefSize) {
        ReportAssert(kModule, __LINE__);
        return false;
    }
    // A count the block cannot hold is read as nothing rather than past it.
    if (!view.elementsFit || view.count == 0)
        return false;
    // Drops an answer given for all by an earlier action, so PasteWithIdCheck asks again for the
    // references now read.
    SetApplyToAll(false);
    refs.reserve(refs.size() + view.count);
    for (uint32_t i = 0; i < view.count; ++i)
        refs.push_back(ReadWord(block.data() + kHeaderSize + static_cast<size_t>(i) * kObjectRefSize));
    return true;
}

bool CClipboardDataWrapper::GetObjectRefs(const QMimeData* data, std::vector<uint32_t>& refs)
{
    uint32_t sourceValue = 0;
    return ReadObjectRefs(data, refs, sourceValue);
}

bool CClipboardDataWrapper::ParseArray(const QMimeData* data, const char* format, std::vector<uint8_t>& buffer,
                                       uint32_t& count, uint32_t& elementSize)
{
    buffer.clear();
    // The result can be ignored: on failure the buffer, cleared above, stays empty and ViewBlob
    // gives count 0.
    CopyArray(data, format, buffer);
    const BlobView view = ViewBlob(buffer);
    elementSize = view.elementSize;
    // Readers index the elements by count and size: a count that runs past
    // the block is given as none.
    count = view.elementsFit ? view.count : 0;
    return count != 0;
}

size_t CClipboardDataWrapper::GetArraySize(const QMimeData* data, const char* format) const
{
    if (data == nullptr || format == nullptr)
        return 0;
    const QString name = QString::fromLatin1(format);
    if (!data->hasFormat(name))
        return 0;
    return static_cast<size_t>(data->data(name).size());
}

// On false the buffer keeps its former contents, so a caller that reuses one clears it first, as
// ParseArray does.
bool CClipboardDataWrapper::CopyArray(const QMimeData* data, const char* format, std::vector<uint8_t>& buffer) const
{
    if (data == nullptr || format == nullptr)
        return false;
    const QString name = QString::fromLatin1(format);
    if (!data->hasFormat(name))
        return false;
    const QByteArray block = data->data(name);
    buffer.assign(reinterpret_cast<const uint8_t*>(block.constData()),
                  reinterpret_cast<const uint8_t*>(block.constData()) + block.size());
    return true;
}

bool CClipboardDataWrapper::GetText(const QMimeData* data, std::string& text) const
{
    if (data == nullptr || !data->hasText())
        return false;
    const QString wide = data->text();
    const qsizetype end = wide.indexOf(QChar(u'\0'));
    text = (end < 0 ? wide : wide.left(end)).toStdString();
    return true;
}
