// Draws the pictures of the event wizard's two strategy buttons (sample
// data: the program ships without the original artwork): five groups as
// circles, linked by arrows from the trigger to the group it acts on.
//   1343.png  star: the first group triggers each of the others
//   1342.png  chain: each group triggers the next one
//
// Usage: MakeStrategyPictures <output folder>
#include <QImage>
#include <QLineF>
#include <QPainter>
#include <QPainterPath>
#include <QPointF>
#include <QString>

#include <cmath>
#include <numbers>
#include <cstdio>
#include <filesystem>
#include <system_error>
#include <utility>
#include <vector>

namespace {

constexpr int kWidth = 160;
constexpr int kHeight = 120;
constexpr double kRadius = 11.0;
const QColor kGroupFill(0x4F, 0x81, 0xBD);
const QColor kFirstFill(0xF7, 0x96, 0x46);
const QColor kLine(0x40, 0x40, 0x40);

// An arrow between the rims of two circles.
void DrawArrow(QPainter& painter, QPointF from, QPointF to)
{
    const QLineF centres(from, to);
    const double length = centres.length();
    const QPointF unit((to.x() - from.x()) / length, (to.y() - from.y()) / length);
    const QPointF start = from + unit * kRadius;
    const QPointF end = to - unit * (kRadius + 1.0);
    painter.setPen(QPen(kLine, 2.0));
    painter.drawLine(start, end);
    const QPointF normal(-unit.y(), unit.x());
    QPainterPath head;
    head.moveTo(end);
    head.lineTo(end - unit * 8.0 + normal * 4.0);
    head.lineTo(end - unit * 8.0 - normal * 4.0);
    head.closeSubpath();
    painter.fillPath(head, kLine);
}

void DrawGroups(QPainter& painter, const std::vector<QPointF>& groups)
{
    painter.setPen(QPen(kLine, 1.5));
    for (size_t i = 0; i < groups.size(); ++i) {
        painter.setBrush(i == 0 ? kFirstFill : kGroupFill);
        painter.drawEllipse(groups[i], kRadius, kRadius);
    }
}

QImage Picture(const std::vector<QPointF>& groups, const std::vector<std::pair<int, int>>& links)
{
    QImage image(kWidth, kHeight, QImage::Format_ARGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    for (const auto& [from, to] : links)
        DrawArrow(painter, groups[from], groups[to]);
    DrawGroups(painter, groups);
    return image;
}

QImage Star()
{
    const QPointF centre(kWidth / 2.0, kHeight / 2.0);
    std::vector<QPointF> groups{centre};
    for (int i = 0; i < 4; ++i) {
        const double angle = std::numbers::pi / 4.0 + i * std::numbers::pi / 2.0;
        groups.emplace_back(centre.x() + 55.0 * std::cos(angle), centre.y() + 40.0 * std::sin(angle));
    }
    return Picture(groups, {{0, 1}, {0, 2}, {0, 3}, {0, 4}});
}

QImage Chain()
{
    std::vector<QPointF> groups;
    for (int i = 0; i < 5; ++i)
        groups.emplace_back(20.0 + i * 30.0, i % 2 == 0 ? 45.0 : 75.0);
    return Picture(groups, {{0, 1}, {1, 2}, {2, 3}, {3, 4}});
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <output folder>\n", argv[0]);
        return 2;
    }
    const std::filesystem::path folder(argv[1]);
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    const std::pair<const char*, QImage> pictures[] = {{"1343.png", Star()}, {"1342.png", Chain()}};
    for (const auto& [name, image] : pictures) {
        const std::filesystem::path output = folder / name;
        if (!image.save(QString::fromStdString(output.string()), "PNG")) {
            std::fprintf(stderr, "%s: cannot write %s\n", argv[0], output.string().c_str());
            return 1;
        }
    }
    return 0;
}
