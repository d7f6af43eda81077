// treemap_bench [records] [rounds]: the treemap over a synthetic scan. Per round, in
// turn: the cushion shader over one 7680 x 4320 cell, QImage::fill of the same image
// (the memory-bandwidth floor), a naive shader with a square root and a division per
// pixel, the layout walk alone (no pixels), and whole drawings at 1920 x 1080 (screen:
// fast drawing, labels, free space) and 7680 x 4320 (image file: every pixel).
// Also the file-type table's build (the totals per extension) over the same records.
// Then the 8K image's PNG encoding once. Prints one line of medians:
//   <records> <layout s> <render-hd s> <render-8k s> <shade Mpx/s> <fill Mpx/s> <naive Mpx/s> <shade/fill> <types s>
#include <QBuffer>
#include <QByteArray>
#include <QGuiApplication>
#include <QImage>
#include <QImageWriter>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "bench/treemap/SyntheticTree.h"
#include "mainwindow/export/ExportTree.h"
#include "mainwindow/export/FileTypeTable.h"
#include "mainwindow/treemap/RecordTreemapTree.h"
#include "mainwindow/treemap/TreemapDrawing.h"
#include "mainwindow/treemap/TreemapPainter.h"
#include "scan/FinishedScan.h"
#include "scan/NtfsFiles.h"

namespace {

using namespace veltrum::mainwindow::treemap;
using Clock = std::chrono::steady_clock;

constexpr int kHdWidth = 1920, kHdHeight = 1080;
constexpr int k8kWidth = 7680, k8kHeight = 4320;

template <typename F>
double Seconds(F&& f) {
  const auto begin = Clock::now();
  f();
  return std::chrono::duration<double>(Clock::now() - begin).count();
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

double Megapixels(double seconds) { return static_cast<double>(k8kWidth) * k8kHeight / seconds / 1e6; }

// The textbook cushion: a square root and a division per pixel, no pairs, no bit trick.
void NaiveShade(QImage& image, const TctRectangle& s) {
  const float lx = -1 / std::sqrt(102.0f), ly = lx, lz = 10 / std::sqrt(102.0f);
  for (int y = 0; y < image.height(); ++y) {
    std::uint8_t* line = image.scanLine(y);
    const float ny = -(2 * s[kS2y] * (y + 0.5f) + s[kS1y]);
    for (int x = 0; x < image.width(); ++x) {
      const float nx = -(2 * s[kS2x] * (x + 0.5f) + s[kS1x]);
      const float c = std::min(1.0f, (nx * lx + ny * ly + lz) / std::sqrt(nx * nx + ny * ny + 1));
      const auto v = static_cast<std::uint8_t>(std::clamp(128 * (0.87f * c + 0.13f) * 1.4667f, 0.0f, 255.0f));
      line[3 * x] = line[3 * x + 1] = line[3 * x + 2] = v;
    }
  }
}

struct Scene {
  TRecordTreemapTree& tree;
  TTreemapRectPool& pool;
  TTreemapColors& colors;
  std::int64_t records;

  TTreemapDrawRequest Request(int w, int h, bool forFile) const {
    TTreemapDrawRequest request;
    request.Width = w;
    request.Height = h;
    request.ForFile = forFile;
    request.Shading.tm_FastDraw = !forFile;
    request.Labels = LabelMetricsForPpi(96, true);
    request.LabelFont.setPixelSize(10);
    request.FreeSpace = {!forFile, std::uint64_t{4} << 40, std::uint64_t{1} << 40};
    request.Targets.push_back({tree.FirstTopLevel(), records});
    return request;
  }

  double Layout() const {
    FreeTreemapCache(tree, pool);
    return Seconds([&] {
      TTreemapPaintContext context{tree, pool, {}, nullptr, LabelMetricsForPpi(96, true), false, {}};
      context.ColorOf = [&](std::u16string_view name) { return colors.GetExtColor(name); };
      DrawTreemapNodes(context, true, tree.FirstTopLevel(), DrawingRect(4, kHdWidth - 4, 4, kHdHeight - 4), 0.18f,
                       0.91f, {});
    });
  }
  double Render(int w, int h, bool forFile) const {
    const TTreemapDrawRequest request = Request(w, h, forFile);
    return Seconds([&] {
      if (!DrawTreemapImage(request, tree, pool, colors).Error.isEmpty()) std::abort();
    });
  }
};

// An engine listing the synthetic records without owning them (the fixture frees them).
class TBorrowedEngine {
 public:
  explicit TBorrowedEngine(const veltrum::scan::TMFT_RECORD* root) {
    std::vector<veltrum::scan::PMFT_RECORD> pending{const_cast<veltrum::scan::PMFT_RECORD>(root)};
    while (!pending.empty()) {
      veltrum::scan::PMFT_RECORD record = pending.back();
      pending.pop_back();
      engine_.FFileList.push_back(record);
      if (record->Children) pending.insert(pending.end(), record->Children->begin(), record->Children->end());
    }
  }
  ~TBorrowedEngine() { engine_.FFileList.clear(); }
  TBorrowedEngine(const TBorrowedEngine&) = delete;
  TBorrowedEngine& operator=(const TBorrowedEngine&) = delete;
  const veltrum::scan::TFinishedScan* Scan() const { return &scan_; }

 private:
  veltrum::scan::TNTFS_FILES engine_;
  veltrum::scan::TFinishedScan scan_{engine_};
};

}  // namespace

int main(int argc, char** argv) {
  const std::size_t count = argc > 1 ? std::strtoull(argv[1], nullptr, 10) : 1'000'000;
  const int rounds = argc > 2 ? std::atoi(argv[2]) : 5;
  int qtArgc = 1;
  QGuiApplication app(qtArgc, argv);

  testing::RecordFixture records;
  const veltrum::scan::TMFT_RECORD* root = veltrum::bench::BuildSyntheticScan(records, count);
  TRecordTreemapTree tree(std::span(&root, 1));
  TTreemapRectPool pool;
  TTreemapColors colors;
  colors.bColorBySize = false;
  colors.LoadFixedExtColors();
  const Scene scene{tree, pool, colors, static_cast<std::int64_t>(records.Count())};

  QImage big(k8kWidth, k8kHeight, QImage::Format_BGR888);
  big.fill(Qt::black);  // its pages exist before the first round: no contender pays their first touch
  const TctRectangle cell = DrawingRect(0, k8kWidth, 0, k8kHeight);
  TctRectangle ridge{};
  AddRidge(ridge, cell, 0.18f);
  TShadingValues exact;
  exact.tm_FastDraw = false;

  const TBorrowedEngine engine(root);
  const veltrum::scan::TFinishedScan* engines[] = {engine.Scan()};
  std::vector<double> shade, fill, naive, ratio, layout, hd, uhd, types;
  for (int round = 0; round < rounds; ++round) {
    shade.push_back(Megapixels(Seconds([&] { DrawCushion(big, cell, ridge, 0x808080, exact); })));
    fill.push_back(Megapixels(Seconds([&] { big.fill(QColor(0x80, 0x80, 0x80)); })));
    naive.push_back(Megapixels(Seconds([&] { NaiveShade(big, ridge); })));
    ratio.push_back(shade.back() / fill.back());
    layout.push_back(scene.Layout());
    hd.push_back(scene.Render(kHdWidth, kHdHeight, false));
    uhd.push_back(scene.Render(k8kWidth, k8kHeight, true));
    types.push_back(Seconds([&] {
      veltrum::mainwindow::exports::TFileTypeTable table;
      const veltrum::mainwindow::exports::TExportNode top{root, nullptr, false, root};
      table.Build(engines, nullptr, std::span(&top, 1));
      if (table.Top12().size() != 12) std::abort();
    }));
    std::fprintf(stderr, "round %d: shade %.0f Mpx/s, fill %.0f Mpx/s, naive %.0f Mpx/s, layout %.3f s, hd %.3f s, 8k %.3f s, types %.3f s\n",
                 round + 1, shade.back(), fill.back(), naive.back(), layout.back(), hd.back(), uhd.back(), types.back());
  }
  // Encoding the 8K image once, in memory as the export encodes it before the file is
  // written (its size on stderr): the export's other cost.
  const TTreemapDrawing file = DrawTreemapImage(scene.Request(k8kWidth, k8kHeight, true), tree, pool, colors);
  QByteArray png;
  const double encode = Seconds([&] {
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    if (!QImageWriter(&buffer, "png").write(file.Bitmap)) std::abort();
  });
  std::fprintf(stderr, "png 7680x4320: encode %.3f s, %.1f MB\n", encode, static_cast<double>(png.size()) / 1e6);
  std::printf("%zu %.3f %.3f %.3f %.0f %.0f %.0f %.3f %.3f\n", records.Count(), Median(layout), Median(hd),
              Median(uhd), Median(shade), Median(fill), Median(naive), Median(ratio), Median(types));
  return 0;
}
