// The SDL backend: a resizable desktop window titled "Tarvo" that shows the
// 640 x 480 screen at the largest whole-number scale that fits, letterboxed,
// without smoothing. Input arrives as SDL events and is recorded in the
// display's input record; positions are already screen pixels because the
// renderer has a logical size of 640 x 480.
#include <SDL.h>

#include <cstdint>

#include "platform/display.h"
#include "platform/screen.h"

namespace {

struct SdlBackendState {
  SDL_Window* window;
  SDL_Renderer* renderer;
  SDL_Texture* texture;
  uint32_t argb[kScreenHeight * kScreenWidth];  // the screen converted through the palette
};

SdlBackendState sdl;

int16_t ClampCoordinate(int value, int limit) {
  if (value < 0) return 0;
  if (value >= limit) return static_cast<int16_t>(limit - 1);
  return static_cast<int16_t>(value);
}

// The window starts at the largest whole scale that fits the desktop.
int StartingScale() {
  SDL_Rect usable{};
  if (SDL_GetDisplayUsableBounds(0, &usable) != 0) return 1;
  int scale = 1;
  while (kScreenWidth * (scale + 1) <= usable.w && (kScreenHeight + 40) * (scale + 1) <= usable.h) {
    ++scale;
  }
  return scale;
}

void RecordEvent(const SDL_Event& event) {
  InputRecord& input = display.input;
  switch (event.type) {
    case SDL_QUIT:
      input.closeRequested = true;
      break;
    case SDL_MOUSEMOTION:
      input.mouseH = ClampCoordinate(event.motion.x, kScreenWidth);
      input.mouseV = ClampCoordinate(event.motion.y, kScreenHeight);
      break;
    case SDL_MOUSEBUTTONDOWN:
      if (event.button.button != SDL_BUTTON_LEFT) break;
      input.mouseH = ClampCoordinate(event.button.x, kScreenWidth);
      input.mouseV = ClampCoordinate(event.button.y, kScreenHeight);
      input.buttonDown = true;
      input.pressLatched = true;
      input.pressH = input.mouseH;
      input.pressV = input.mouseV;
      break;
    case SDL_MOUSEBUTTONUP:
      if (event.button.button != SDL_BUTTON_LEFT) break;
      input.mouseH = ClampCoordinate(event.button.x, kScreenWidth);
      input.mouseV = ClampCoordinate(event.button.y, kScreenHeight);
      input.buttonDown = false;
      break;
    case SDL_WINDOWEVENT:
      // A window uncovered or resized needs the image again.
      if (event.window.event == SDL_WINDOWEVENT_EXPOSED ||
          event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
        --display.presentedChangeCount;
      }
      break;
    default:
      break;
  }
}

void CloseSdl();

bool OpenSdl() {
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return false;
  int scale = StartingScale();
  sdl.window = SDL_CreateWindow("Tarvo", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                kScreenWidth * scale, kScreenHeight * scale, SDL_WINDOW_RESIZABLE);
  if (sdl.window == nullptr) {
    CloseSdl();
    return false;
  }
  SDL_SetWindowMinimumSize(sdl.window, kScreenWidth, kScreenHeight);
  sdl.renderer = SDL_CreateRenderer(sdl.window, -1, 0);
  if (sdl.renderer == nullptr) {
    CloseSdl();
    return false;
  }
  SDL_RenderSetLogicalSize(sdl.renderer, kScreenWidth, kScreenHeight);
  SDL_RenderSetIntegerScale(sdl.renderer, SDL_TRUE);
  sdl.texture = SDL_CreateTexture(sdl.renderer, SDL_PIXELFORMAT_ARGB8888,
                                  SDL_TEXTUREACCESS_STREAMING, kScreenWidth, kScreenHeight);
  if (sdl.texture == nullptr) {
    CloseSdl();
    return false;
  }
  return true;
}

void PresentSdl() {
  uint32_t lookup[kPaletteSize];
  for (int index = 0; index < kPaletteSize; ++index) {
    const PaletteColor& color = screen.palette[index];
    lookup[index] = 0xFF000000u | (uint32_t{color.red} << 16) | (uint32_t{color.green} << 8) |
                    uint32_t{color.blue};
  }
  const uint8_t* source = &screen.pixels[0][0];
  for (int i = 0; i < kScreenWidth * kScreenHeight; ++i)
    sdl.argb[i] = lookup[source[i] & 15];
  SDL_UpdateTexture(sdl.texture, nullptr, sdl.argb, kScreenWidth * 4);
  SDL_SetRenderDrawColor(sdl.renderer, 0, 0, 0, 255);
  SDL_RenderClear(sdl.renderer);
  SDL_RenderCopy(sdl.renderer, sdl.texture, nullptr, nullptr);
  SDL_RenderPresent(sdl.renderer);
}

void PumpSdl() {
  SDL_Event event;
  while (SDL_PollEvent(&event))
    RecordEvent(event);
}

void WaitSdl(int timeoutMilliseconds) {
  SDL_Event event;
  if (SDL_WaitEventTimeout(&event, timeoutMilliseconds)) {
    RecordEvent(event);
    PumpSdl();
  }
}

void CloseSdl() {
  if (sdl.texture != nullptr) SDL_DestroyTexture(sdl.texture);
  if (sdl.renderer != nullptr) SDL_DestroyRenderer(sdl.renderer);
  if (sdl.window != nullptr) SDL_DestroyWindow(sdl.window);
  sdl.texture = nullptr;
  sdl.renderer = nullptr;
  sdl.window = nullptr;
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

}  // namespace

const DisplayBackend sdlBackend = {
    "sdl", OpenSdl, PresentSdl, PumpSdl, WaitSdl, CloseSdl,
};
