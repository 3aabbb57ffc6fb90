// Draws the area wizards' pictures (sample data, see README.md here) into a
// folder: the animated intro and floor-choice pictures (GIF 1363, 1376, 1379,
// 1383, 1389), the search marks (PNG 1288, 1300), the room layout buttons
// (PNG 1357 two rooms, 1358 three rooms, 1359 custom) and the layout pictures
// of the two-room and three-room pages (PNG 1360, 1361). Plain shapes in a
// few flat colours, no text: they stand for the maker's pictures until those
// replace them.
//
// Usage: MakeWizardPictures <folder>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QString>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <system_error>
#include <vector>

#include "ui/wizards/sample/GifWriter.h"

namespace {

const QColor kWall(70, 80, 95);
const QColor kFloor(236, 238, 242);
const QColor kLit(255, 214, 90);
const QColor kDark(150, 158, 170);
const QColor kPartition(200, 70, 60);
const QColor kAccent(40, 110, 190);
const QColor kBackground(255, 255, 255);

QImage Canvas(int width, int height, const QColor& fill = kBackground)
{
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(fill);
    return image;
}

// A room seen from above: its floor, lit or not, and its walls.
void Room(QPainter& p, const QRect& r, bool lit)
{
    p.setPen(QPen(kWall, 3));
    p.setBrush(lit ? kLit : kFloor);
    p.drawRect(r);
}

// Rooms side by side; partition i (between room i and i + 1) is open when its bit is set.
void Rooms(QPainter& p, const QRect& area, int count, const std::vector<bool>& lit, unsigned openPartitions)
{
    const int width = area.width() / count;
    for (int i = 0; i < count; ++i)
        Room(p, QRect(area.left() + i * width, area.top(), width, area.height()), lit[static_cast<size_t>(i)]);
    for (int i = 0; i + 1 < count; ++i) {
        const int x = area.left() + (i + 1) * width;
        const bool open = (openPartitions >> i & 1U) != 0;
        p.setPen(QPen(open ? kDark : kPartition, open ? 1 : 5));
        p.drawLine(x, area.top() + 6, x, open ? area.top() + 14 : area.bottom() - 6);
    }
}

// The rooms join when the partition opens and the light follows.
std::vector<QImage> RoomPartitionIntro()
{
    std::vector<QImage> frames;
    const bool steps[][3] = {{true, false, false}, {true, false, true}, {true, true, true}, {false, false, true}};
    for (const auto& step : steps) {
        QImage image = Canvas(160, 100);
        QPainter p(&image);
        Rooms(p, QRect(10, 15, 140, 70), 2, {step[0], step[1]}, step[2] ? 1U : 0U);
        frames.push_back(image);
    }
    return frames;
}

// A stairwell from the side: floors light up one after another from the
// bottom; ends: the top and the bottom floor are marked.
std::vector<QImage> Stairwell(bool endsMarked)
{
    std::vector<QImage> frames;
    constexpr int kFloors = 5;
    for (int step = 0; step <= kFloors; ++step) {
        QImage image = Canvas(120, 140);
        QPainter p(&image);
        for (int floor = 0; floor < kFloors; ++floor) {
            const QRect r(20, 115 - floor * 24, 80, 22);
            const bool end = floor == 0 || floor == kFloors - 1;
            const bool lit = endsMarked ? floor < step : (end && step % 2 == 0);
            Room(p, r, lit);
            // The stairs: a diagonal in each floor.
            p.setPen(QPen(kWall, 2));
            p.drawLine(r.left() + 8, r.bottom() - 3, r.right() - 8, r.top() + 3);
            if (end && !endsMarked) {
                p.setPen(QPen(kAccent, 3));
                p.drawRect(r.adjusted(-4, -2, 4, 2));
            }
        }
        frames.push_back(image);
    }
    return frames;
}

// A corridor with rooms on both sides: the light runs along the corridor
// and into each room that opens onto it.
std::vector<QImage> CorridorIntro()
{
    std::vector<QImage> frames;
    constexpr int kRooms = 4;
    for (int step = 0; step <= kRooms; ++step) {
        QImage image = Canvas(180, 110);
        QPainter p(&image);
        Room(p, QRect(10, 42, 160, 26), step > 0);
        for (int i = 0; i < kRooms; ++i) {
            const bool lit = i < step;
            Room(p, QRect(10 + i * 40, 8, 40, 34), lit && i % 2 == 0);
            Room(p, QRect(10 + i * 40, 68, 40, 34), lit && i % 2 == 1);
        }
        frames.push_back(image);
    }
    return frames;
}

QImage SearchMark(int size)
{
    QImage image(size, size, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const double s = size;
    p.setPen(QPen(kWall, s / 8.0));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QRectF(s * 0.1, s * 0.1, s * 0.55, s * 0.55));
    p.setPen(QPen(kWall, s / 6.0, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(s * 0.6, s * 0.6), QPointF(s * 0.88, s * 0.88));
    return image;
}

QImage LayoutButton(int rooms)
{
    QImage image = Canvas(96, 64);
    QPainter p(&image);
    if (rooms > 0) {
        std::vector<bool> lit(static_cast<size_t>(rooms), false);
        Rooms(p, QRect(6, 12, 84, 40), rooms, lit, 0);
        return image;
    }
    // Custom: rooms of any shape around one another.
    Room(p, QRect(6, 8, 40, 24), false);
    Room(p, QRect(46, 8, 44, 48), false);
    Room(p, QRect(6, 32, 40, 24), false);
    p.setPen(QPen(kPartition, 5));
    p.drawLine(46, 14, 46, 28);
    p.drawLine(12, 32, 40, 32);
    return image;
}

QImage LayoutPicture(int rooms)
{
    QImage image = Canvas(60 * rooms + 20, 70);
    QPainter p(&image);
    std::vector<bool> lit(static_cast<size_t>(rooms), false);
    for (int i = 0; i < rooms; i += 2)
        lit[static_cast<size_t>(i)] = true;
    Rooms(p, QRect(10, 10, 60 * rooms, 50), rooms, lit, 0);
    // Numbered by dots: one dot in room 1, two in room 2, ...
    p.setPen(Qt::NoPen);
    p.setBrush(kAccent);
    for (int i = 0; i < rooms; ++i)
        for (int dot = 0; dot <= i; ++dot)
            p.drawEllipse(QPoint(10 + 60 * i + 14 + dot * 10, 22), 3, 3);
    return image;
}

bool WriteGif(const std::filesystem::path& file, const std::vector<QImage>& frames)
{
    const QByteArray data = wizardsample::EncodeGif(frames, 60);
    std::FILE* out = std::fopen(file.string().c_str(), "wb");
    if (out == nullptr)
        return false;
    const bool written = std::fwrite(data.constData(), 1, static_cast<size_t>(data.size()), out) ==
                         static_cast<size_t>(data.size());
    return std::fclose(out) == 0 && written && !data.isEmpty();
}

bool WritePng(const std::filesystem::path& file, const QImage& image)
{
    return image.save(QString::fromStdString(file.string()), "PNG");
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <folder>\n", argv[0]);
        return 2;
    }
    const std::filesystem::path folder(argv[1]);
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    const std::vector<std::pair<std::string, std::function<bool(const std::filesystem::path&)>>> pictures = {
        {"1363.gif", [](const auto& f) { return WriteGif(f, Stairwell(true)); }},
        {"1376.gif", [](const auto& f) { return WriteGif(f, Stairwell(false)); }},
        {"1379.gif", [](const auto& f) { return WriteGif(f, RoomPartitionIntro()); }},
        {"1383.gif", [](const auto& f) { return WriteGif(f, Stairwell(true)); }},
        {"1389.gif", [](const auto& f) { return WriteGif(f, CorridorIntro()); }},
        {"1288.png", [](const auto& f) { return WritePng(f, SearchMark(20)); }},
        {"1300.png", [](const auto& f) { return WritePng(f, SearchMark(16)); }},
        {"1357.png", [](const auto& f) { return WritePng(f, LayoutButton(2)); }},
        {"1358.png", [](const auto& f) { return WritePng(f, LayoutButton(3)); }},
        {"1359.png", [](const auto& f) { return WritePng(f, LayoutButton(0)); }},
        {"1360.png", [](const auto& f) { return WritePng(f, LayoutPicture(2)); }},
        {"1361.png", [](const auto& f) { return WritePng(f, LayoutPicture(3)); }},
    };
    for (const auto& [name, write] : pictures)
        if (!write(folder / name)) {
            std::fprintf(stderr, "%s: cannot write %s\n", argv[0], (folder / name).string().c_str());
            return 1;
        }
    return 0;
}
