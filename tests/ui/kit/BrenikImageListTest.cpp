#include <gtest/gtest.h>

#include <map>
#include <set>

#include <QImage>

#include "foundation/tables/SubFamilyNames.h"
#include "model/NodeImageFiles.h"
#include "model/records/ProductInfo.h"
#include "products/NodeFactory.h"
#include "tests/support/LogCapture.h"
#include "tests/support/QtApp.h"
#include "tests/support/TempFolder.h"
#include "ui/kit/BrenikImageList.h"
#include "ui/kit/FactoryPictureProducts.h"
#include "ui/kit/PictureProducts.h"
#include "ui/kit/PictureResources.h"
#include "ui/kit/PictureSource.h"
#include "ui/kit/ProgramPictureResources.h"
#include "ui/kit/QtPictureSource.h"

namespace {

// A picture whose single pixel value tells a test where it came from.
Picture Tagged(int width, uint32_t tag, int height = -1)
{
    // Without a height the picture is square. Every pixel holds the tag, so reading the first one
    // is enough to identify the picture.
    Picture picture;
    picture.width = width;
    picture.height = height < 0 ? width : height;
    picture.pixels.assign(static_cast<size_t>(picture.width) * static_cast<size_t>(picture.height), tag);
    return picture;
}

constexpr uint32_t kStandInTag = 0xFFFF0000u;
constexpr uint32_t kDefaultTag = 0xFF00FF00u;

// A file loads only if a test put it in the map, while a resource loads unless a test listed it as
// missing. The identify lists therefore fill without any setup.
struct FakeSource : IPictureSource {
    // Files that load, with the picture each gives.
    std::map<std::string, Picture> files;
    std::set<uint16_t> missingResources;

    std::optional<Picture> LoadFile(const std::string& path) override
    {
        auto found = files.find(path);
        // No value means that the file cannot be loaded, which is what sends the lists to their
        // fallback.
        if (found == files.end())
            return std::nullopt;
        return found->second;
    }
    std::optional<Picture> LoadResource(uint16_t id) override
    {
        if (missingResources.count(id) != 0)
            return std::nullopt;
        // The resource number itself is the tag, so a test can compare an entry of an identify
        // list directly with the number expected there.
        return Tagged(256, id, 112);
    }
    Picture RowStandIn(size_t row, int size) override { return Tagged(size, kStandInTag | static_cast<uint32_t>(row)); }
};

// Keeps every index the lists hand out. The maps start empty, so a product that was given no index
// is simply absent and cannot be confused with one that was given index 0.
struct FakeProducts : IPictureProducts {
    std::vector<PictureProductFiles> products;
    std::map<size_t, int32_t> iconIndexes;
    std::map<size_t, int32_t> identifyIndexes;

    size_t Count() const override { return products.size(); }
    PictureProductFiles Files(size_t product) const override { return products[product]; }
    void SetIconIndex(size_t product, int32_t index) override { iconIndexes[product] = index; }
    void SetIdentifyIconIndex(size_t product, int32_t index) override { identifyIndexes[product] = index; }
};

const std::string kFolder = "/images/";
// The order matches the icons array of a product: icons[0] is the 16-pixel file and icons[3] the
// 128-pixel one.
constexpr int kSizes[] = {16, 32, 64, 128, 256};

// Every table row present at every size, tagged row * 1000 + size.
void AddTableFiles(FakeSource& source)
{
    // Row 22 at 64 pixels gets tag 22064. All sizes are below 1000, so the tag shows both the row
    // and the size and reveals a picture that landed in the wrong list.
    for (int size : kSizes)
        for (size_t row = 0; row < kNodeImageFileCount; ++row)
            source.files[NodeImageFilePath(kFolder, row, static_cast<unsigned>(size))] =
                Tagged(size, static_cast<uint32_t>(row * 1000 + static_cast<size_t>(size)));
}

uint32_t TagAt(const PictureList& list, int index)
{
    const Picture* picture = list.At(index);
    return picture == nullptr ? 0 : picture->pixels[0];
}

// Icon names are relative to the images folder, while the identify pictures have complete paths.
// For "Alpha" this gives "Alpha 16.png" up to "Alpha 256.png" and "/ident/Alpha on.png".
PictureProductFiles ProductFiles(const std::string& stem)
{
    PictureProductFiles files;
    for (size_t i = 0; i < 5; ++i)
        files.icons[i] = stem + " " + std::to_string(kSizes[i]) + ".png";
    files.identifyFirst = "/ident/" + stem + " on.png";
    files.identifySecond = "/ident/" + stem + " off.png";
    return files;
}

void AddProductFiles(FakeSource& source, const PictureProductFiles& files)
{
    // The keys have to be the very paths the lists ask for: the folder is put before an icon name
    // but not before an identify path.
    for (size_t i = 0; i < 5; ++i)
        source.files[kFolder + files.icons[i]] = Tagged(kSizes[i], 0xAA000000u | static_cast<uint32_t>(i));
    source.files[files.identifyFirst] = Tagged(256, 0xBB000001u, 112);
    source.files[files.identifySecond] = Tagged(256, 0xBB000002u, 112);
}

} // namespace

TEST(BrenikImageList, EveryRowTakesTheSameIndexInEverySize)
{
    FakeSource source;
    AddTableFiles(source);
    FakeProducts products;
    BrenikImageList lists(source, products, kFolder);
    for (int size : kSizes) {
        PictureList& list = *lists.SizedList(size);
        // The table has 171 rows, so 170 is the last index. The count is asserted first because
        // the tags below mean little if rows were dropped.
        ASSERT_EQ(list.Count(), 171) << size;
        for (size_t row : {size_t{0}, size_t{22}, size_t{113}, size_t{170}})
            EXPECT_EQ(TagAt(list, static_cast<int>(row)), row * 1000 + static_cast<size_t>(size)) << size;
    }
    // A size without a list gives null, so a caller with a size of its own has to check the
    // result.
    EXPECT_EQ(lists.SizedList(48), nullptr);
}

TEST(BrenikImageList, MissingFilesFallBackToTheDefaultThenToAStandInKeepingEveryIndex)
{
    struct Case {
        const char* label;
        bool removeDefault64;
        uint32_t expectedTag;
    } cases[] = {
        {"default present", false, 170 * 1000 + 64},
        {"default missing too", true, kStandInTag | 5u},
    };
    for (const Case& c : cases) {
        FakeSource source;
        AddTableFiles(source);
        source.files.erase(NodeImageFilePath(kFolder, 5, 64));
        if (c.removeDefault64)
            source.files.erase(NodeImageFilePath(kFolder, kDefaultNodeImageRow, 64));
        FakeProducts products;
        BrenikImageList lists(source, products, kFolder);
        EXPECT_EQ(TagAt(lists.m_il64, 5), c.expectedTag) << c.label;
        // The fallback is decided for each size and row separately: the same row at 32 pixels and
        // the next row at 64 keep their own pictures.
        EXPECT_EQ(TagAt(lists.m_il32, 5), 5u * 1000 + 32) << c.label;
        EXPECT_EQ(TagAt(lists.m_il64, 6), 6u * 1000 + 64) << c.label;
        for (int size : kSizes)
            EXPECT_EQ(lists.SizedList(size)->Count(), 171) << c.label << " " << size;
    }
}

TEST(BrenikImageList, WithoutAnyImagesFolderEveryRowIsAStandIn)
{
    FakeSource source;
    FakeProducts products;
    BrenikImageList lists(source, products, "/nowhere");
    EXPECT_EQ(lists.m_il128.Count(), 171);
    EXPECT_EQ(TagAt(lists.m_il128, 42), kStandInTag | 42u);
}

TEST(BrenikImageList, IdentifyListsFollowTheResourceTableColumnByColumn)
{
    FakeSource source;
    // Identify resources have no fallback, unlike table rows. A missing one is left out, and the
    // later pictures of that list move down by one.
    source.missingResources = {333};
    FakeProducts products;
    BrenikImageList lists(source, products, kFolder);
    EXPECT_EQ(lists.m_ilIdentify1.Count(), 38); // row 8's first picture is missing
    EXPECT_EQ(lists.m_ilIdentify2.Count(), 39);
    EXPECT_EQ(lists.m_ilIdentify3.Count(), 39);
    // Row 22 of the table names 955 for the first and second list and 1032 for the third. Lists 2
    // and 3 are complete and hold it at 22; list 1 lacks row 8 and holds it at 21.
    EXPECT_EQ(TagAt(lists.m_ilIdentify2, 22), 955u);
    EXPECT_EQ(TagAt(lists.m_ilIdentify3, 22), 1032u);
    EXPECT_EQ(TagAt(lists.m_ilIdentify1, 21), 955u); // one place earlier after the gap
    EXPECT_TRUE(BrenikImageList::IsIdentifyResource(1032));
    EXPECT_FALSE(BrenikImageList::IsIdentifyResource(100));
}

TEST(BrenikImageList, ProductPicturesFollowTheTableAndAProductMissingOneIconGetsNone)
{
    FakeSource source;
    AddTableFiles(source);
    FakeProducts products;
    products.products = {ProductFiles("Alpha"), ProductFiles("Beta"), ProductFiles("Gamma")};
    for (const auto& files : products.products)
        AddProductFiles(source, files);
    // One missing size out of five is enough to keep a product's icons out of all the lists. If
    // the other four were added, the five lists would no longer agree on the indexes that follow.
    source.files.erase(kFolder + products.products[1].icons[3]);        // Beta at 128 pixels
    source.files.erase(products.products[2].identifySecond);            // Gamma's second identify picture
    BrenikImageList lists(source, products, kFolder);

    // Alpha takes the first place after the table, 171. Beta gets none and uses up no index, so
    // Gamma follows at 172 and every sized list ends with 173 pictures.
    EXPECT_EQ(products.iconIndexes, (std::map<size_t, int32_t>{{0, 171}, {2, 172}}));
    // Identify pictures are judged apart from the icons: Beta still gets 40, while Gamma, with
    // only one of its two, gets nothing.
    EXPECT_EQ(products.identifyIndexes, (std::map<size_t, int32_t>{{0, 39}, {1, 40}}));
    for (int size : kSizes)
        EXPECT_EQ(lists.SizedList(size)->Count(), 173) << size;
    // A product's first identify picture goes into list 1 and its second into list 3, both at the
    // same index. List 2 is left at its 39 table pictures.
    EXPECT_EQ(lists.m_ilIdentify1.Count(), 41);
    EXPECT_EQ(lists.m_ilIdentify2.Count(), 39);
    EXPECT_EQ(lists.m_ilIdentify3.Count(), 41);
}

TEST(BrenikImageList, TheFactorysOwnProductsKeepTheIndexesTheirPicturesGot)
{
    CNodeFactory factory;
    // This record is added without the false that the next two pass, and FactoryPictureProducts
    // leaves it out. Its indexes 5 and 9 must come through unchanged.
    factory.AddProduct(std::make_unique<CProductInfo>(CProductId(40), SF_None, 3, "Base", 2.0, 1, 5, 9));
    auto withPictures = [](uint32_t subFamily, const std::string& stem, bool identifyFiles) {
        const PictureProductFiles files = ProductFiles(stem);
        ProductIcons icons{files.icons[0], files.icons[1], files.icons[2], files.icons[3], files.icons[4], 0,
                           identifyFiles ? files.identifyFirst : std::string(),
                           identifyFiles ? files.identifySecond : std::string()};
        return std::make_unique<CProductInfo>(CProductId(subFamily), stem, 1, -1, icons, 10.0);
    };
    factory.AddProduct(withPictures(41, "Alpha", true), false);
    factory.AddProduct(withPictures(42, "Beta", false), false);

    FakeSource source;
    AddTableFiles(source);
    AddProductFiles(source, ProductFiles("Alpha"));
    AddProductFiles(source, ProductFiles("Beta"));
    FactoryPictureProducts products(factory);
    // Products are counted without the base record, so product 0 here is record 1 of the factory.
    ASSERT_EQ(products.Count(), 2u);
    EXPECT_EQ(products.Files(0).identifyFirst, "/ident/Alpha on.png");
    EXPECT_EQ(products.Files(1).identifyFirst, "");
    BrenikImageList lists(source, products, kFolder);

    const auto& records = factory.GetProducts();
    const auto* base = dynamic_cast<const CProductInfo*>(records[0].get());
    const auto* alpha = dynamic_cast<const CProductInfo*>(records[1].get());
    const auto* beta = dynamic_cast<const CProductInfo*>(records[2].get());
    // dynamic_cast gives null for a record of another type, so all three are checked before they
    // are used.
    ASSERT_TRUE(base && alpha && beta);
    EXPECT_EQ(alpha->GetIconIndex(), 171);
    EXPECT_EQ(alpha->GetIdentifyIconIndex(), 39);
    EXPECT_EQ(beta->GetIconIndex(), 172);
    EXPECT_EQ(beta->GetIdentifyIconIndex(), 0); // no identify pictures: left as it was
    EXPECT_EQ(base->GetIconIndex(), 5);         // the base table is not the lists' to change
    EXPECT_EQ(base->GetIdentifyIconIndex(), 9);
    // There are only two products, so index 7 has to be ignored. Returning without harm is what is
    // tested here.
    products.SetIdentifyIconIndex(7, 50); // past the products: nothing
    EXPECT_EQ(TagAt(lists.m_ilIdentify3, 39), 0xBB000002u);
}

TEST(BrenikImageList, AddBitmapLogsAWrongWidthAndRefusesAnEmptyPicture)
{
    // The log is captured before the lists are built, so that messages written by their
    // constructor would be caught too.
    CaptureLog();
    FakeSource source;
    FakeProducts products;
    BrenikImageList lists(source, products, kFolder);
    const int before = lists.m_il32.Count();
    // A wrong width is only logged. The picture is still added, and the returned index equals the
    // count before the call.
    EXPECT_EQ(lists.AddBitmap(Tagged(30, 1), lists.m_il32, 32), before);
    EXPECT_EQ(LinesContaining("Image size (30) is not what was expected (32)!").size(), 1u);
    // A picture without pixels is refused with -1 and takes no place, which is why the count below
    // has grown by one and not by two.
    EXPECT_EQ(lists.AddBitmap(Picture{}, lists.m_il32, 0), -1);
    EXPECT_EQ(lists.m_il32.Count(), before + 1);
}

TEST(BrenikImageList, AFileThatCannotBeAddedIsLoggedAndTheCountsDifferenceReported)
{
    CaptureLog();
    FakeSource source;
    AddTableFiles(source);
    const std::string broken = NodeImageFilePath(kFolder, 3, 32);
    // The picture claims 2 by 2 pixels but holds none. The source does return it, so no fallback
    // steps in, and the failure comes only when it is added. The 32-pixel list ends with 170
    // pictures and the others with 171.
    source.files[broken] = Picture{2, 2, {}};
    FakeProducts products;
    BrenikImageList lists(source, products, kFolder);
    EXPECT_EQ(lists.m_il32.Count(), 170);
    // The log texts are matched as they are spelled in the program, so a change of wording there
    // has to be made here as well.
    EXPECT_EQ(LinesContaining(broken + " was loaded from file but couldnt be added to CImageList").size(), 1u);
    EXPECT_EQ(LinesContaining("Loaded images list have diferent sizes:").size(), 1u);
}

TEST(BrenikImageList, TheImagesFolderIsTheDevelopersOneOnlyUnderADebuggerWhenItExists)
{
    // Both conditions must hold for the development folder; each of the other rows leaves one out.
    // The installed folder is passed without a final slash and comes back with one, since file
    // names are appended to it directly.
    struct Case {
        bool debugger;
        bool developmentExists;
        std::string expected;
    } cases[] = {
        {true, true, "../Plomex/Res/Images/"},
        {true, false, "/opt/tessary/Images/"},
        {false, true, "/opt/tessary/Images/"},
    };
    for (const Case& c : cases) {
        const std::string folder = ChooseImagesFolder(
            c.debugger, [&](const std::string&) { return c.developmentExists; }, "/opt/tessary/Images");
        EXPECT_EQ(folder, c.expected) << c.debugger << c.developmentExists;
    }
}

TEST(BrenikImageListQt, TheProgramsListsHoldEveryRowAndTheIdentifyStandIns)
{
    TestQtApp();
    // The identify pictures come through the program's resource loader, as in the program.
    ProgramPictureResources pictures("");
    // The resources must be in place before the first GetBrenikImageList, because later calls
    // return the same object and do not load again.
    SetPictureResources(&pictures);
    BrenikImageList* lists = GetBrenikImageList();
    // The loader is a local object, so the global pointer is cleared before it goes out of scope.
    // The lists are read afterwards and do not need it any more.
    SetPictureResources(nullptr);
    ASSERT_NE(lists, nullptr);
    EXPECT_EQ(lists, GetBrenikImageList());
    for (int size : kSizes) {
        const PictureList& list = *lists->SizedList(size);
        // At least 171 and not exactly: pictures of products may follow the table rows.
        EXPECT_GE(list.Count(), 171);
        const QPixmap pixmap = QtPictureSource::ToPixmap(list, 170);
        EXPECT_EQ(pixmap.width(), size);
        EXPECT_EQ(pixmap.height(), size);
    }
    EXPECT_EQ(lists->m_ilIdentify2.Count(), 39);
    const QPixmap identify = QtPictureSource::ToPixmap(lists->m_ilIdentify1, 0);
    EXPECT_EQ(identify.size(), QSize(256, 112));
    // An index past the end gives a null pixmap.
    EXPECT_TRUE(QtPictureSource::ToPixmap(lists->m_il16, 100000).isNull());
    EXPECT_FALSE(QtPictureSource::ToIcon(lists->m_il16, 0).isNull());
}

TEST(BrenikImageListQt, AFileRoundTripsThroughTheQtSource)
{
    TestQtApp();
    QImage image(3, 2, QImage::Format_ARGB32);
    image.fill(QColor(10, 20, 30, 40));
    const Picture picture = QtPictureSource::FromImage(image);
    ASSERT_TRUE(picture.IsValid());
    // Pixels are stored as alpha, red, green, blue from the high byte down, with the colours not
    // multiplied by alpha: 40, 10, 20, 30 are 28, 0A, 14, 1E.
    EXPECT_EQ(picture.pixels[0], 0x280A141Eu);
    // The last pixel of a 3 by 2 picture is read, which would lie outside the image if width and
    // height were swapped.
    EXPECT_EQ(QtPictureSource::ToImage(picture).pixelColor(2, 1), QColor(10, 20, 30, 40));
    QtPictureSource source;
    EXPECT_FALSE(source.LoadFile("/no/such/file.png").has_value());
    EXPECT_FALSE(source.LoadResource(100).has_value());
    EXPECT_EQ(source.RowStandIn(7, 32).width, 32);
}

namespace {

// Resource 547 as both a "PNG" (half transparent) and a bitmap; 310 as a bitmap only.
struct TypedResources : IPictureResources {
    QImage Load(uint32_t id, const std::string& type) override
    {
        QImage image(256, 112, QImage::Format_ARGB32);
        // The two forms of 547 have different colours, so the pixel shows which type was loaded. A
        // null image stands for a resource that does not exist.
        if (id == 547 && type == "PNG")
            image.fill(QColor(1, 2, 3, 128));
        else if ((id == 547 || id == 310) && type == "BITMAP")
            image.fill(QColor(4, 5, 6));
        else
            return {};
        return image;
    }
    QImage LoadNamed(const std::string&) override { return {}; }
};

} // namespace

TEST(BrenikImageListQt, ResourcesLoadThroughTheKitsLoaderPngFirst)
{
    TestQtApp();
    TypedResources resources;
    SetPictureResources(&resources);
    QtPictureSource source;
    const std::optional<Picture> png = source.LoadResource(547);
    const std::optional<Picture> bitmap = source.LoadResource(310);
    const std::optional<Picture> missing = source.LoadResource(311);
    // The pointer is cleared before the assertions, because a failing ASSERT leaves the test at
    // once and would keep it pointing at a destroyed object.
    SetPictureResources(nullptr);
    ASSERT_TRUE(png && bitmap);
    // Alpha 128 is 0x80, so this is the PNG form, chosen although a bitmap exists. Resource 310
    // has no PNG and comes from the bitmap, fully opaque with 0xFF.
    EXPECT_EQ(png->pixels[0], 0x80010203u);
    EXPECT_EQ(bitmap->pixels[0], 0xFF040506u);
    EXPECT_FALSE(missing.has_value());
}

TEST(ProgramPictureResources, FilesByNumberAndTypeWinOverTheIdentifyStandIns)
{
    TestQtApp();
    // A file is named by the decimal number with an extension chosen by the type. A type without
    // an extension, such as ICON, gives no name.
    EXPECT_EQ(ProgramPictureResources::FileName(547, "PNG"), "547.png");
    EXPECT_EQ(ProgramPictureResources::FileName(310, "BITMAP"), "310.bmp");
    EXPECT_EQ(ProgramPictureResources::FileName(12, "GIF"), "12.gif");
    EXPECT_EQ(ProgramPictureResources::FileName(12, "ICON"), "");

    TempFolder folder("pictures");
    QImage glyph(4, 3, QImage::Format_ARGB32);
    glyph.fill(QColor(9, 8, 7, 100));
    ASSERT_TRUE(glyph.save(QString::fromStdString(folder / "7.png")));
    QImage identify(256, 112, QImage::Format_RGB32);
    identify.fill(QColor(200, 0, 0));
    ASSERT_TRUE(identify.save(QString::fromStdString(folder / "310.bmp")));
    ASSERT_TRUE(identify.save(QString::fromStdString(folder / "Logo.bmp")));
    ProgramPictureResources resources(folder.path);

    struct Case {
        uint32_t id;
        const char* type;
        QSize size; // empty: nothing loads
        QRgb firstPixel;
    } cases[] = {
        {7, "PNG", {4, 3}, qRgba(9, 8, 7, 100)},
        {7, "BITMAP", {}, 0},                        // a PNG file is no bitmap resource
        {310, "BITMAP", {256, 112}, qRgb(200, 0, 0)}, // the real picture, not the stand-in
        {311, "BITMAP", {256, 112}, 0},               // an identify stand-in
        {311, "PNG", {}, 0},
        {100, "BITMAP", {}, 0},
        {65536 + 311, "BITMAP", {}, 0}, // no 16-bit resource number
    };
    for (const Case& c : cases) {
        const QImage image = resources.Load(c.id, c.type);
        EXPECT_EQ(image.isNull(), c.size.isEmpty()) << c.id << " " << c.type;
        if (!c.size.isEmpty()) {
            EXPECT_EQ(image.size(), c.size) << c.id << " " << c.type;
        }
        if (!c.size.isEmpty() && c.firstPixel != 0) {
            EXPECT_EQ(image.pixel(0, 0), c.firstPixel) << c.id << " " << c.type;
        }
    }
    // A named picture is looked up as a bitmap file, so "Logo" finds the Logo.bmp saved above.
    EXPECT_EQ(resources.LoadNamed("Logo").size(), QSize(256, 112));
    for (const char* name : {"", "Missing", "../Logo", "sub/Logo"})
        EXPECT_TRUE(resources.LoadNamed(name).isNull()) << name;
    EXPECT_TRUE(ProgramPictureResources("").Load(7, "PNG").isNull());
}
