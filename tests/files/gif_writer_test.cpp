// The GIF writer read back by giflib's own reader: the frames, their
// rectangles, delays and colours.
#include "files/gif_writer.h"

#include <gif_lib.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

struct Frame {
  int left, top, width, height;
  int delay;
};

// The frames of a GIF file as giflib reads them; empty when it cannot.
std::vector<Frame> ReadFrames(const fs::path& path, GifFileType** kept) {
  int error = 0;
  GifFileType* gif = DGifOpenFileName(path.c_str(), &error);
  std::vector<Frame> frames;
  if (gif == nullptr || DGifSlurp(gif) != GIF_OK) return frames;
  for (int i = 0; i < gif->ImageCount; ++i) {
    const SavedImage& image = gif->SavedImages[i];
    GraphicsControlBlock control{};
    DGifSavedExtensionToGCB(gif, i, &control);
    frames.push_back({image.ImageDesc.Left, image.ImageDesc.Top, image.ImageDesc.Width,
                      image.ImageDesc.Height, control.DelayTime});
  }
  *kept = gif;
  return frames;
}

class GifWriterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    path = fs::temp_directory_path() / ("tarvo-gif-" + std::to_string(getpid()) + ".gif");
    ResetScreen();
  }
  void TearDown() override {
    if (gif != nullptr) DGifCloseFile(gif, nullptr);
    fs::remove(path);
  }
  fs::path path;
  GifFileType* gif = nullptr;
};

// Each frame after the first holds only the rectangle that changed; an
// unchanged frame is one pixel; the last stays two seconds.
TEST_F(GifWriterTest, FramesAreTheChangedRectangles) {
  const int width = 20, height = 10;
  std::vector<uint8_t> pixels(width * height, 15);
  struct Paint {
    int x, y, colour;  // x < 0: nothing painted
  };
  const struct {
    Paint first, second;  // painted before the frame is added
    int delay;
    Frame stored;
  } rows[] = {
      {{-1, 0, 0}, {-1, 0, 0}, 50, {0, 0, width, height, 50}},  // the first frame is whole
      {{3, 4, 9}, {-1, 0, 0}, 50, {3, 4, 1, 1, 50}},
      {{-1, 0, 0}, {-1, 0, 0}, 4, {0, 0, 1, 1, 4}},   // nothing changed
      {{3, 4, 15}, {17, 8, 2}, 4, {3, 4, 15, 5, 4}},  // a pixel painted back counts
      {{0, 0, 1}, {-1, 0, 0}, 4, {0, 0, 1, 1, kGifLastFrameDelay}},
  };
  std::FILE* stream = std::fopen(path.c_str(), "wb");
  ASSERT_NE(stream, nullptr);
  auto writer = std::make_unique<GifWriter>();
  ASSERT_TRUE(BeginGif(*writer, stream, width, height, screen.palette));
  for (const auto& row : rows) {
    for (const Paint& paint : {row.first, row.second})
      if (paint.x >= 0) pixels[paint.y * width + paint.x] = static_cast<uint8_t>(paint.colour);
    AddGifFrame(*writer, pixels.data(), row.delay);
  }
  ASSERT_TRUE(EndGif(*writer, "a note"));
  std::fclose(stream);
  std::vector<Frame> frames = ReadFrames(path, &gif);
  ASSERT_EQ(frames.size(), std::size(rows));
  for (size_t i = 0; i < frames.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(frames[i].left, rows[i].stored.left);
    EXPECT_EQ(frames[i].top, rows[i].stored.top);
    EXPECT_EQ(frames[i].width, rows[i].stored.width);
    EXPECT_EQ(frames[i].height, rows[i].stored.height);
    EXPECT_EQ(frames[i].delay, rows[i].stored.delay);
  }
  // The colour table is the screen's palette.
  ASSERT_NE(gif->SColorMap, nullptr);
  ASSERT_EQ(gif->SColorMap->ColorCount, kPaletteSize);
  for (int i = 0; i < kPaletteSize; ++i) {
    EXPECT_EQ(gif->SColorMap->Colors[i].Red, screen.palette[i].red);
    EXPECT_EQ(gif->SColorMap->Colors[i].Blue, screen.palette[i].blue);
  }
  // The last frame's pixel, as stored.
  EXPECT_EQ(gif->SavedImages[4].RasterBits[0], 1);
  EXPECT_EQ(gif->SWidth, width);
  EXPECT_EQ(gif->SHeight, height);
}

TEST_F(GifWriterTest, AFailedWriteIsReported) {
  std::FILE* full = std::fopen("/dev/full", "w");
  ASSERT_NE(full, nullptr);
  auto writer = std::make_unique<GifWriter>();
  std::vector<uint8_t> pixels(300 * 200, 3);
  bool begun = BeginGif(*writer, full, 300, 200, screen.palette);
  for (int i = 0; i < 8; ++i) {
    pixels[i * 301] = static_cast<uint8_t>(i);
    AddGifFrame(*writer, pixels.data(), 4);
  }
  EXPECT_FALSE(begun && EndGif(*writer, nullptr));
  EXPECT_NE(writer->writeError, 0);
  AbandonGif(*writer);
  std::fclose(full);
}

}  // namespace
