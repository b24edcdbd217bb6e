// Animated GIF writer over giflib: frames of palette pixels, each stored as
// the rectangle that changed since the frame before, in a 16-colour table.
// It holds two frames (the one shown last and the one waiting for its
// delay) and only writes to the stream it is given.
#pragma once

#include <cstdint>
#include <cstdio>
#include <vector>

#include "platform/screen.h"

struct GifFileType;

// Hundredths of a second the last frame stays before the animation starts again.
inline constexpr int kGifLastFrameDelay = 200;

struct GifWriter {
  GifFileType* gif;  // none before BeginGif and after EndGif
  std::FILE* stream;
  bool failed;     // a write or giflib call failed; nothing more is written
  int writeError;  // errno of the first failed write; 0 when none failed
  int width, height;
  std::vector<uint8_t> shown;    // the picture after the frames written so far
  std::vector<uint8_t> waiting;  // the frame added last, not yet written
  std::vector<uint8_t> row;      // one row for giflib, which takes it unconst
  bool haveShown, haveWaiting;
  int waitingDelay;      // hundredths of a second the waiting frame stays
  uint64_t frameCount;   // frames added
  uint64_t bytesPixels;  // pixels of the stored rectangles, all frames
};

// Starts the file: width x height pixels, the palette as its colour table,
// shown over and over. False when it could not be started.
bool BeginGif(GifWriter& writer, std::FILE* stream, int width, int height,
              const PaletteColor (&palette)[kPaletteSize]);

// Adds a frame of width x height colour indices 0..15, row by row, that
// stays delay hundredths of a second (the last one stays kGifLastFrameDelay).
void AddGifFrame(GifWriter& writer, const uint8_t* pixels, int delay);

// Writes the waiting frame, a non-empty note as a comment, and the end of
// the file, and lets giflib go. True when every write succeeded.
bool EndGif(GifWriter& writer, const char* note);

// Lets giflib go without finishing the file (after a failure elsewhere).
void AbandonGif(GifWriter& writer);
