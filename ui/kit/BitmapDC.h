#pragma once
// A glyph bitmap loaded once, from the program's resources or from a file,
// drawn plainly or transparently (by its alpha, or else by the colour key
// RGB(0, 128, 128)) onto a painter. Failures throw a BitmapDCError.
#include <QImage>

#include <cstdint>
#include <string>

class QPainter;

class CBitmapDC {
public:
    enum BitmapDCError {
        BDE_NoName = 0,
        BDE_LoadFailed = 1,
        BDE_GetObjectFailed = 2,
        BDE_CreateDCFailed = 3,
        BDE_SelectFailed = 4,
        BDE_AlreadyLoaded = 5,
        BDE_NotLoaded = 6,
    };

    // The bitmap's record.
    struct BitmapInfo {
        int width = 0;
        int height = 0;
        int bitsPerPixel = 0;
        int widthBytes = 0;
    };

    CBitmapDC() = default;
    explicit CBitmapDC(uint32_t resourceId);
    // A named resource; an empty name throws BDE_NoName.
    explicit CBitmapDC(const std::string& resourceName);
    virtual ~CBitmapDC();
    CBitmapDC(const CBitmapDC&) = delete;
    CBitmapDC& operator=(const CBitmapDC&) = delete;

    // A "PNG" resource of that id when there is one, else the bitmap resource.
    void LoadBitmap(uint32_t resourceId);
    void LoadBitmapFile(const std::string& path);
    // A picture the program drew itself for a resource it ships without; drawn
    // like a bitmap resource (by its colour key) unless it has alpha.
    void LoadImage(const QImage& image, uint32_t resourceId);
    BitmapInfo GetBitmapInfo() const;

    // The bitmap's top-left width x height part at (x, y).
    void Draw(QPainter& target, int x, int y, int width, int height) const;
    void DrawTransparent(QPainter& target, int x, int y, int width, int height);

    bool IsLoaded() const { return m_loaded; }
    bool HasAlpha() const { return m_hasAlpha; }
    uint32_t ResourceId() const { return m_resourceId; }
    int Width() const { return m_width; }
    int Height() const { return m_height; }

private:
    void Loaded(QImage image, bool hasAlpha, uint32_t resourceId);

    QImage m_bitmap;
    int m_width = 0;
    int m_height = 0;
    uint32_t m_resourceId = 0;
    bool m_hasAlpha = false;
    bool m_loaded = false;
    QImage m_transparent; // made on the first transparent drawing
};
