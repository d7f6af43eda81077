#include <gtest/gtest.h>

#include <QPainter>

#include "components/pickers/ColorList.h"
#include "tests/components/support/Screenshot.h"

namespace veltrum::components {
namespace {

using toolkit::RGB;

struct ColorListFixture : ::testing::Test {
  TcpColorList list;
  QStringList Names() const {
    QStringList names;
    for (int i = 0; i < list.count(); ++i) names << list.item(i)->text();
    return names;
  }
};

TEST_F(ColorListFixture, SwatchAndTextPlaceAtItemHeight36) {
  list.SetItemHeight(36);
  list.AddColor("red", RGB(255, 0, 0));
  QImage canvas(120, 36, QImage::Format_RGB32);
  canvas.fill(Qt::white);
  {
    QPainter painter(&canvas);
    list.DrawItem(painter, 0, canvas.rect(), false);
  }
  // Sunken edge 2, black frame 1: the colour fills (9, 9) to (26, 26) of the 24-pixel swatch.
  EXPECT_EQ(canvas.pixel(9, 9), qRgb(255, 0, 0));
  EXPECT_EQ(canvas.pixel(26, 26), qRgb(255, 0, 0));
  EXPECT_EQ(canvas.pixel(8, 8), qRgb(0, 0, 0));
  EXPECT_NE(canvas.pixel(30, 18), qRgb(255, 0, 0));
  bool textBeforeColumn36 = false;
  const QRgb face = toolkit::ToQColor(toolkit::clBtnFace, &list.palette()).rgb();
  for (int y = 0; y < 35; ++y)
    for (int x = 30; x < 36; ++x) textBeforeColumn36 |= canvas.pixel(x, y) != face;
  EXPECT_FALSE(textBeforeColumn36);
}

TEST_F(ColorListFixture, DeleteByNameWalksBackwards) {
  list.AddColor("red", 1);
  list.AddColor("Blue", 2);
  list.AddColor("red", 3);
  list.DeleteColorByName("RED", false);
  ASSERT_EQ(list.ColorCount(), 2);
  EXPECT_EQ(list.Colors[0].value, 1);
  EXPECT_EQ(Names(), QStringList({"red", "Blue"}));
  list.DeleteColorByValue(2, true);
  EXPECT_EQ(Names(), QStringList({"red"}));
}

TEST_F(ColorListFixture, IndicesOutsideTheArrayRaise) {
  EXPECT_THROW(list.InsertColor(0, "x", 0), EcpColorListError);
  EXPECT_THROW(list.DeleteColor(0), EcpColorListError);
  list.AddColor("a", 1);
  list.AddColor("b", 2);
  EXPECT_THROW(list.DeleteColor(-1), EcpColorListError);
  EXPECT_THROW(list.DeleteColor(2), EcpColorListError);
  EXPECT_THROW(list.InsertColor(-1, "x", 0), EcpColorListError);
  EXPECT_THROW(list.InsertColor(2, "x", 0), EcpColorListError);
  EXPECT_EQ(list.ColorCount(), 2);
  list.InsertColor(1, "mid", 3);
  EXPECT_EQ(Names(), QStringList({"a", "mid", "b"}));
}

TEST_F(ColorListFixture, RenamingInPlaceNeedsEnoughItems) {
  list.addItems({"1", "2", "3", "4"});
  list.Colors = {{"red", 1}, {"green", 2}};
  list.UpdateColors(false);
  EXPECT_EQ(Names(), QStringList({"red", "green", "3", "4"}));
  list.Colors.push_back({"blue", 3});
  list.Colors.push_back({"grey", 4});
  list.Colors.push_back({"white", 5});
  list.UpdateColors(false);
  EXPECT_EQ(Names(), QStringList({"red", "green", "blue", "grey", "white"}));
}

TEST_F(ColorListFixture, HintIsTheNameUnlessTheHandlerTakesIt) {
  list.AddColor("red", RGB(255, 0, 0));
  EXPECT_EQ(list.HintText(0), "red");
  list.OnGetHint = [](int, QString& hint, bool& handled) {
    hint = "%hex";
    handled = true;
  };
  EXPECT_EQ(list.HintText(0), "FF0000");
  list.OnGetHint = [](int, QString& hint, bool&) { hint = "%hex"; };
  EXPECT_EQ(list.HintText(0), "red");
}

TEST_F(ColorListFixture, IntegralHeightShowsWholeItemsOnly) {
  list.SetItemHeight(36);
  list.show();  // a hidden widget is told of its size when it shows
  const int frame = 2 * list.frameWidth();
  const struct {
    int asked;
    bool integral;
    int height;
  } cases[] = {{frame + 100, true, frame + 72}, {frame + 20, true, frame + 36}, {frame + 100, false, frame + 100}};
  for (const auto& c : cases) {
    list.SetIntegralHeight(c.integral);
    list.resize(120, c.asked);
    EXPECT_EQ(list.height(), c.height) << c.asked << (c.integral ? " integral" : "");
  }
}

// A palette shown to a person: every colour in its swatch, the chosen row highlighted.
TEST(ColorListScreenshotTest, Palette) {
  TcpColorList list;
  list.addItems({"1", "2", "3", "4"});
  const std::pair<const char*, TColor> colours[] = {{"Folder", RGB(230, 180, 60)},
                                                    {"Video", RGB(200, 60, 60)},
                                                    {"Images", RGB(60, 160, 90)},
                                                    {"Audio", RGB(70, 110, 220)},
                                                    {"Archives", RGB(150, 90, 190)}};
  for (const auto& [name, value] : colours) list.AddColor(name, value);
  list.SetItemHeight(36);
  list.resize(140, 200);
  list.setCurrentRow(1);
  const QImage shot = testing::SaveScreenshot(list, "color-list");
  ASSERT_EQ(shot.size(), list.size());
  const auto shows = [&shot](QRgb colour) {
    for (int y = 0; y < shot.height(); ++y) {
      for (int x = 0; x < shot.width(); ++x) {
        if (shot.pixel(x, y) == colour) return true;
      }
    }
    return false;
  };
  for (const auto& [name, value] : colours) EXPECT_TRUE(shows(toolkit::ToQColor(value).rgb())) << name;
  EXPECT_TRUE(shows(list.palette().color(QPalette::Highlight).rgb())) << "the chosen row";
  // Texts without colours draw nothing at all: the rows are the list's background alone.
  TcpColorList empty;
  empty.addItems({"1", "2"});
  empty.resize(80, 80);
  const QImage bare = testing::SaveScreenshot(empty, "color-list-no-colours");
  const QRect rows = empty.viewport()->geometry();
  EXPECT_FALSE(veltrum::testing::IsDrawn(bare.copy(rows), rows.size()));
}

}  // namespace
}  // namespace veltrum::components
