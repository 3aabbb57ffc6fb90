/*
 * Works in two passes: the first brings the frames to one size and gathers their colours, which
 * decides between an exact table and the colour cube; the second turns pixels into table indexes
 * and compresses them. EncodeIndexes makes the LZW codes, and CodeStream packs them into bytes and
 * length-prefixed blocks. Frames share the colour table, but each starts with its own code table
 * and stream.
 */
#include "ui/wizards/sample/GifWriter.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <map>
#include <vector>

namespace wizardsample {

namespace {

// The colour table is always written with 256 entries, so indexes need 8 bits and string codes
// begin at 258.
constexpr int kMinCodeSize = 8;
constexpr int kClearCode = 1 << kMinCodeSize;
constexpr int kEndCode = kClearCode + 1;
constexpr int kMaxCode = 4095;

// Packs codes least significant bit first into sub-blocks of up to 255 bytes.
class CodeStream {
public:
    explicit CodeStream(QByteArray& out) : m_out(out) {}
    void Write(int code, int bits)
    {
        // At most 7 bits wait here and a code has at most 12, so 32 bits suffice. Code 256 in 9
        // bits pushes byte 0 and leaves a 1; code 5 then pushes 5 * 2 + 1 = 11.
        m_bits |= static_cast<uint32_t>(code) << m_count;
        m_count += bits;
        while (m_count >= 8) {
            Push(static_cast<uint8_t>(m_bits & 0xFF));
            m_bits >>= 8;
            m_count -= 8;
        }
    }
    void Finish()
    {
        if (m_count > 0)
            Push(static_cast<uint8_t>(m_bits & 0xFF));
        Flush();
        m_out.append('\0');
    }

private:
    void Push(uint8_t byte)
    {
        m_block.push_back(byte);
        if (m_block.size() == 255)
            Flush();
    }
    void Flush()
    {
        // A block of length zero ends the image data, so an empty one must not be written here.
        if (m_block.empty())
            return;
        m_out.append(static_cast<char>(m_block.size()));
        m_out.append(reinterpret_cast<const char*>(m_block.data()), static_cast<qsizetype>(m_block.size()));
        m_block.clear();
    }
    QByteArray& m_out;
    std::vector<uint8_t> m_block;
    uint32_t m_bits = 0;
    int m_count = 0;
};

void Append16(QByteArray& out, int value)
{
    out.append(static_cast<char>(value & 0xFF));
    out.append(static_cast<char>((value >> 8) & 0xFF));
}

// Greedy LZW: current is the code of the longest string matched so far. Indexes 7 7 7 7 give the
// codes 7, 258, 7 after the opening clear: 258 is entered for the pair 7 7 and matched at once by
// the next two.
void EncodeIndexes(QByteArray& out, const std::vector<uint8_t>& indexes)
{
    out.append(static_cast<char>(kMinCodeSize));
    CodeStream stream(out);
    // next[code * 256 + byte]: the code of that string followed by the byte, 0 for none.
    std::vector<uint16_t> next(static_cast<size_t>(kMaxCode + 1) * 256, 0);
    int codeSize = kMinCodeSize + 1;
    int lastCode = kEndCode;
    stream.Write(kClearCode, codeSize);
    int current = -1;
    for (const uint8_t value : indexes) {
        if (current < 0) {
            current = value;
            continue;
        }
        uint16_t& known = next[static_cast<size_t>(current) * 256 + value];
        if (known != 0) {
            current = known;
            continue;
        }
        stream.Write(current, codeSize);
        ++lastCode;
        known = static_cast<uint16_t>(lastCode);
        // The reader enters each string one code later than the writer. When 512 is entered here,
        // the reader has just filled 511, and both go to 10 bits for the next code.
        if (lastCode >= (1 << codeSize))
            ++codeSize;
        // Code 4095 is entered but never written: the clear goes out first, still in 12 bits.
        if (lastCode == kMaxCode) {
            stream.Write(kClearCode, codeSize);
            std::fill(next.begin(), next.end(), 0);
            codeSize = kMinCodeSize + 1;
            lastCode = kEndCode;
        }
        current = value;
    }
    if (current >= 0)
        stream.Write(current, codeSize);
    // A clear before the end code: the reader's table may have grown past the
    // writer's by the last code, and the clear brings both back to 9 bits.
    stream.Write(kClearCode, codeSize);
    stream.Write(kEndCode, kMinCodeSize + 1);
    stream.Finish();
}

// Rounds to the nearest multiple of 51: 25 gives 0, 26 gives 1 and 255 gives 5.
uint8_t CubeLevel(int channel) { return static_cast<uint8_t>((channel * 5 + 127) / 255); }

} // namespace

QByteArray EncodeGif(const std::vector<QImage>& frames, int delayCs)
{
    if (frames.empty() || frames.front().isNull())
        return {};
    const int width = frames.front().width();
    const int height = frames.front().height();
    std::vector<QImage> rgb;
    std::map<QRgb, uint8_t> palette;
    bool fits = true;
    for (const QImage& frame : frames) {
        // scaled() ignores the aspect ratio by default, so a frame of another shape is stretched;
        // RGB32 drops transparency.
        rgb.push_back(frame.scaled(width, height).convertToFormat(QImage::Format_RGB32));
        for (int y = 0; fits && y < height; ++y)
            for (int x = 0; fits && x < width; ++x) {
                const QRgb colour = rgb.back().pixel(x, y) | 0xFF000000;
                if (palette.count(colour) == 0) {
                    if (palette.size() == 256)
                        fits = false;
                    else
                        palette.emplace(colour, static_cast<uint8_t>(palette.size()));
                }
            }
    }
    std::array<QRgb, 256> table{};
    if (fits) {
        for (const auto& [colour, index] : palette)
            table[index] = colour;
    } else {
        for (int i = 0; i < 216; ++i)
            table[static_cast<size_t>(i)] = qRgb(i / 36 * 51, i / 6 % 6 * 51, i % 6 * 51);
    }
    const auto indexOf = [&](QRgb colour) -> uint8_t {
        if (fits)
            return palette.at(colour | 0xFF000000);
        // Must match the order of the cube table: 255, 128, 0 gives 5 * 36 + 3 * 6 + 0 = 198, and
        // entry 198 holds 255, 153, 0.
        return static_cast<uint8_t>(CubeLevel(qRed(colour)) * 36 + CubeLevel(qGreen(colour)) * 6 +
                                    CubeLevel(qBlue(colour)));
    };

    QByteArray out("GIF89a");
    Append16(out, width);
    Append16(out, height);
    out.append(static_cast<char>(0xF7)); // a global table of 256 colours
    out.append('\0');                     // background colour
    out.append('\0');                     // square pixels
    for (const QRgb colour : table) {
        out.append(static_cast<char>(qRed(colour)));
        out.append(static_cast<char>(qGreen(colour)));
        out.append(static_cast<char>(qBlue(colour)));
    }
    if (rgb.size() > 1) {
        // Loops for ever.
        out.append("\x21\xFF\x0BNETSCAPE2.0\x03\x01", 16);
        Append16(out, 0);
        out.append('\0');
    }
    for (const QImage& frame : rgb) {
        // Four data bytes follow: flags, the delay in two bytes, and a transparent index the flags
        // leave unused; a zero then ends the block.
        out.append("\x21\xF9\x04", 3);
        out.append(static_cast<char>(0x04)); // each frame stays under the next
        Append16(out, delayCs);
        out.append('\0');
        out.append('\0');
        out.append(static_cast<char>(0x2C));
        Append16(out, 0);
        Append16(out, 0);
        Append16(out, width);
        Append16(out, height);
        out.append('\0');
        std::vector<uint8_t> indexes;
        indexes.reserve(static_cast<size_t>(width) * static_cast<size_t>(height));
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                indexes.push_back(indexOf(frame.pixel(x, y)));
        EncodeIndexes(out, indexes);
    }
    out.append(static_cast<char>(0x3B));
    return out;
}

} // namespace wizardsample
