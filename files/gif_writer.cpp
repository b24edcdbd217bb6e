/*
 * Turns a sequence of whole pictures into an animated GIF through giflib. BeginGif writes the
 * screen description, the colour table and the repeat block, AddGifFrame hands over pictures one
 * at a time, and EndGif closes the file. Writing runs one frame behind: a picture waits in the
 * writer until the next one or the end arrives, then goes out as the part that differs from the
 * picture before it. Once the shared failed flag is set, frames are no longer encoded, so callers
 * may check it late.
 */
#include "files/gif_writer.h"

#include <gif_lib.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace {

// giflib calls this for its output, with the writer as UserData. Only the first failure's errno is
// kept, or EIO when errno says nothing, as later errors may be mere consequences.
int WriteToStream(GifFileType* gif, const GifByteType* bytes, int length) {
  auto* writer = static_cast<GifWriter*>(gif->UserData);
  if (length <= 0) return 0;
  size_t written = std::fwrite(bytes, 1, static_cast<size_t>(length), writer->stream);
  if (written != static_cast<size_t>(length)) {
    if (!writer->failed && writer->writeError == 0) writer->writeError = errno != 0 ? errno : EIO;
    writer->failed = true;
  }
  return static_cast<int>(written);
}

void Check(GifWriter& writer, int result) {
  if (result != GIF_OK) writer.failed = true;
}

// The smallest rectangle holding every pixel of after that differs from
// before; a 1 x 1 corner when none does, since every frame holds a pixel.
void ChangedRectangle(const GifWriter& writer, const uint8_t* before, const uint8_t* after,
                      int* left, int* top, int* right, int* bottom) {
  const int width = writer.width;
  *left = width;
  *top = writer.height;
  *right = *bottom = -1;
  for (int y = 0; y < writer.height; ++y) {
    const uint8_t* a = before + static_cast<size_t>(y) * width;
    const uint8_t* b = after + static_cast<size_t>(y) * width;
    if (std::memcmp(a, b, static_cast<size_t>(width)) == 0) continue;
    int first = 0, last = width - 1;
    // Neither scan needs a bound: memcmp found a difference in this row, so both stop at one. If
    // only columns 3 and 5 differ, first is 3 and last is 5.
    while (a[first] == b[first])
      ++first;
    while (a[last] == b[last])
      --last;
    *left = std::min(*left, first);
    *right = std::max(*right, last);
    *top = std::min(*top, y);
    *bottom = y;
  }
  if (*right < 0) *left = *top = *right = *bottom = 0;
}

// Writes the waiting frame as the rectangle that changed since the last.
void WriteWaiting(GifWriter& writer, int delay) {
  // The delay is a parameter because EndGif replaces the one stored with the frame.
  if (!writer.haveWaiting || writer.failed) return;
  int left = 0, top = 0, right = writer.width - 1, bottom = writer.height - 1;
  if (writer.haveShown) {
    ChangedRectangle(writer, writer.shown.data(), writer.waiting.data(), &left, &top, &right,
                     &bottom);
  }
  GraphicsControlBlock control{};
  // The picture stays in place after its delay, so the next frame needs to hold only its changed
  // rectangle.
  control.DisposalMode = DISPOSE_DO_NOT;
  control.UserInputFlag = false;
  control.DelayTime = delay;
  control.TransparentColor = NO_TRANSPARENT_COLOR;
  GifByteType extension[4];
  size_t length = EGifGCBToExtension(&control, extension);
  Check(writer,
        EGifPutExtension(writer.gif, GRAPHICS_EXT_FUNC_CODE, static_cast<int>(length), extension));
  const int width = right - left + 1, height = bottom - top + 1;
  Check(writer, writer.failed
                    ? GIF_ERROR
                    : EGifPutImageDesc(writer.gif, left, top, width, height, false, nullptr));
  for (int y = top; y <= bottom && !writer.failed; ++y) {
    const uint8_t* source = writer.waiting.data() + static_cast<size_t>(y) * writer.width + left;
    for (int x = 0; x < width; ++x)
      writer.row[x] = source[x] & (kPaletteSize - 1);
    Check(writer, EGifPutLine(writer.gif, writer.row.data(), width));
  }
  writer.bytesPixels += static_cast<uint64_t>(width) * height;
  // The written picture becomes the base for the next comparison. The old base's buffer is reused
  // for the next waiting frame, which keeps both at full size.
  writer.shown.swap(writer.waiting);
  writer.haveShown = true;
  writer.haveWaiting = false;
}

}  // namespace

bool BeginGif(GifWriter& writer, std::FILE* stream, int width, int height,
              const PaletteColor (&palette)[kPaletteSize]) {
  // Must come before the stream is replaced: closing an earlier GIF can still write to its own
  // stream.
  AbandonGif(writer);
  writer.stream = stream;
  writer.writeError = 0;
  // GIF stores sizes in 16 bits, hence the limit of 65535.
  writer.failed = stream == nullptr || width <= 0 || height <= 0 || width > 65535 || height > 65535;
  writer.width = width;
  writer.height = height;
  writer.haveShown = writer.haveWaiting = false;
  writer.waitingDelay = 0;
  writer.frameCount = writer.bytesPixels = 0;
  if (writer.failed) return false;
  const size_t pixels = static_cast<size_t>(width) * height;
  writer.shown.assign(pixels, 0);
  writer.waiting.assign(pixels, 0);
  writer.row.assign(static_cast<size_t>(width), 0);
  int error = 0;
  writer.gif = EGifOpen(&writer, WriteToStream, &error);
  if (writer.gif == nullptr) {
    writer.failed = true;
    return false;
  }
  GifColorType colours[kPaletteSize];
  for (int i = 0; i < kPaletteSize; ++i)
    colours[i] = GifColorType{palette[i].red, palette[i].green, palette[i].blue};
  ColorMapObject* map = GifMakeMapObject(kPaletteSize, colours);
  if (map == nullptr) {
    writer.failed = true;
    return false;
  }
  // The frames' delays and the repetition need the 1989 version.
  EGifSetGifVersion(writer.gif, true);
  Check(writer, EGifPutScreenDesc(writer.gif, width, height, 8, 0, map));
  GifFreeMapObject(map);
  if (!writer.failed) {
    static const char kApplication[] = "NETSCAPE2.0";
    // Sub-block number 1, then a 16-bit repeat count, low byte first; 0 means without end.
    static const GifByteType kRepeatForever[3] = {1, 0, 0};
    Check(writer, EGifPutExtensionLeader(writer.gif, APPLICATION_EXT_FUNC_CODE));
    Check(writer, EGifPutExtensionBlock(writer.gif, 11, kApplication));
    Check(writer, EGifPutExtensionBlock(writer.gif, 3, kRepeatForever));
    Check(writer, EGifPutExtensionTrailer(writer.gif));
  }
  return !writer.failed;
}

void AddGifFrame(GifWriter& writer, const uint8_t* pixels, int delay) {
  if (writer.gif == nullptr || writer.failed) return;
  // Adding A with delay 50, then B with delay 4, writes A here with 50; B goes out in EndGif with
  // kGifLastFrameDelay.
  WriteWaiting(writer, writer.waitingDelay);
  std::memcpy(writer.waiting.data(), pixels, writer.waiting.size());
  writer.haveWaiting = true;
  writer.waitingDelay = delay;
  ++writer.frameCount;
}

bool EndGif(GifWriter& writer, const char* note) {
  if (writer.gif == nullptr) return false;
  WriteWaiting(writer, kGifLastFrameDelay);
  if (!writer.failed && note != nullptr && note[0] != '\0') {
    Check(writer, EGifPutComment(writer.gif, note));
  }
  int error = 0;
  // Closing writes the trailer; a stream of our own is left open.
  if (EGifCloseFile(writer.gif, &error) != GIF_OK) writer.failed = true;
  // Cleared even when closing failed, so that a following AbandonGif does not close it twice.
  writer.gif = nullptr;
  // Bytes may still sit in the stdio buffer; flushing brings out a full disk before success is
  // reported.
  if (!writer.failed && std::fflush(writer.stream) != 0) {
    writer.writeError = errno;
    writer.failed = true;
  }
  return !writer.failed;
}

// Closing is how giflib frees its memory, and it may write, so the stream must still be open. A
// second call does nothing.
void AbandonGif(GifWriter& writer) {
  if (writer.gif != nullptr) {
    int error = 0;
    EGifCloseFile(writer.gif, &error);
  }
  writer.gif = nullptr;
}
