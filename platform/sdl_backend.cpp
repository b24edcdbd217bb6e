// The SDL backend: a resizable desktop window titled "Tarvo" that shows the
// 640 x 480 screen at the largest whole-number scale that fits, letterboxed,
// without smoothing (scaled down in a window made smaller than the screen). Input arrives as SDL
// events and is recorded in the display's input record; positions are already screen pixels because
// the renderer has a logical size of 640 x 480.
#include <SDL.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>

#include "platform/clipboard.h"
#include "platform/display.h"
#include "platform/scan_codes.h"
#include "platform/screen.h"

namespace {

struct SdlBackendState {
  SDL_Window* window;
  SDL_Renderer* renderer;
  SDL_Texture* texture;
  bool altKeyPending;  // an Alt chord was delivered; its text input, if any, is dropped
  uint32_t argb[kScreenHeight * kScreenWidth];  // the screen converted through the palette
};

SdlBackendState sdl;

// The character each punctuation key types unshifted, by SDL scan code.
struct SdlPunctuationKey {
  SDL_Scancode code;
  char character;
};
constexpr SdlPunctuationKey kPunctuationKeys[] = {
    {SDL_SCANCODE_MINUS, '-'},       {SDL_SCANCODE_EQUALS, '='},
    {SDL_SCANCODE_LEFTBRACKET, '['}, {SDL_SCANCODE_RIGHTBRACKET, ']'},
    {SDL_SCANCODE_SEMICOLON, ';'},   {SDL_SCANCODE_APOSTROPHE, '\''},
    {SDL_SCANCODE_GRAVE, '`'},       {SDL_SCANCODE_BACKSLASH, '\\'},
    {SDL_SCANCODE_COMMA, ','},       {SDL_SCANCODE_PERIOD, '.'},
    {SDL_SCANCODE_SLASH, '/'},       {SDL_SCANCODE_SPACE, ' '},
};

// The extended keys by SDL scan code; those of the number pad only
// without Num Lock.
struct SdlExtendedKey {
  SDL_Scancode code;
  int scan;
  bool numberPad;
};
constexpr SdlExtendedKey kExtendedKeys[] = {
    {SDL_SCANCODE_UP, kScanUp, false},           {SDL_SCANCODE_DOWN, kScanDown, false},
    {SDL_SCANCODE_LEFT, kScanLeft, false},       {SDL_SCANCODE_RIGHT, kScanRight, false},
    {SDL_SCANCODE_HOME, kScanHome, false},       {SDL_SCANCODE_END, kScanEnd, false},
    {SDL_SCANCODE_PAGEUP, kScanPageUp, false},   {SDL_SCANCODE_PAGEDOWN, kScanPageDown, false},
    {SDL_SCANCODE_INSERT, kScanInsert, false},   {SDL_SCANCODE_DELETE, kScanDelete, false},
    {SDL_SCANCODE_KP_PERIOD, kScanDelete, true}, {SDL_SCANCODE_KP_8, kScanUp, true},
    {SDL_SCANCODE_KP_2, kScanDown, true},        {SDL_SCANCODE_KP_4, kScanLeft, true},
    {SDL_SCANCODE_KP_6, kScanRight, true},
};

// Keyboard scan codes of the keys the toolkit knows, by SDL scan code.
uint8_t KeyboardScanCode(SDL_Scancode code) {
  if (code >= SDL_SCANCODE_A && code <= SDL_SCANCODE_Z) {
    return LetterScanCode(static_cast<char>('a' + (code - SDL_SCANCODE_A)));
  }
  // SDL counts the digit keys from 1 to 9, then 0.
  if (code >= SDL_SCANCODE_1 && code <= SDL_SCANCODE_9) {
    return DigitScanCode(static_cast<char>('1' + (code - SDL_SCANCODE_1)));
  }
  if (code == SDL_SCANCODE_0) return DigitScanCode('0');
  if (code >= SDL_SCANCODE_F1 && code <= SDL_SCANCODE_F10) {
    return FunctionKeyScanCode(1 + (code - SDL_SCANCODE_F1));
  }
  for (const SdlPunctuationKey& key : kPunctuationKeys) {
    if (key.code == code) return PunctuationScanCode(key.character);
  }
  return 0;
}

// Keys that arrive as 0 and then their scan code.
uint8_t ExtendedScanCode(const SDL_Keysym& key) {
  bool numLock = (key.mod & KMOD_NUM) != 0;
  for (const SdlExtendedKey& extended : kExtendedKeys) {
    if (extended.code != key.scancode) continue;
    return extended.numberPad && numLock ? 0 : static_cast<uint8_t>(extended.scan);
  }
  if (key.scancode >= SDL_SCANCODE_F1 && key.scancode <= SDL_SCANCODE_F10) {
    return FunctionKeyScanCode(1 + (key.scancode - SDL_SCANCODE_F1));
  }
  return 0;
}

bool IsModifierKey(SDL_Keycode key) {
  switch (key) {
    case SDLK_LSHIFT:
    case SDLK_RSHIFT:
    case SDLK_LCTRL:
    case SDLK_RCTRL:
    case SDLK_LALT:
    case SDLK_RALT:
    case SDLK_LGUI:
    case SDLK_RGUI:
    case SDLK_CAPSLOCK:
    case SDLK_NUMLOCKCLEAR:
    case SDLK_MODE:
    case SDLK_SCROLLLOCK:
      return true;
    default:
      return false;
  }
}

void RecordKey(const SDL_Keysym& key) {
  if (IsModifierKey(key.sym)) return;
  if (key.scancode == SDL_SCANCODE_F12) {
    WriteScreenshot();
    return;
  }
  bool alt = (key.mod & KMOD_ALT) != 0;
  if (alt) {
    // Alt chords are command keys: 0 and the key's scan code, with Alt.
    uint8_t scan = KeyboardScanCode(key.scancode);
    if (scan == 0) scan = ExtendedScanCode(key);
    if (scan != 0) PushKey(0, scan, kShiftBitAlt);
    sdl.altKeyPending = true;
    return;
  }
  const uint8_t shiftState =
      static_cast<uint8_t>(((key.mod & KMOD_SHIFT) != 0 ? kShiftBitShift : 0) |
                           ((key.mod & KMOD_CTRL) != 0 ? kShiftBitControl : 0));
  if (uint8_t scan = ExtendedScanCode(key); scan != 0) {
    PushKey(0, scan, shiftState);
    return;
  }
  if ((key.mod & KMOD_CTRL) != 0 && key.sym >= SDLK_a && key.sym <= SDLK_z) {
    // Editing chords type their control code; a chord types no text.
    if (uint8_t code = ControlChordCode(static_cast<char>(key.sym)); code != 0) {
      PushKey(code, 0, shiftState);
    }
    return;
  }
  // Keys that type no text; printable characters come as text input.
  switch (key.sym) {
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
      PushKey(13, 0, 0);
      break;
    case SDLK_BACKSPACE:
      PushKey(8, 0, 0);
      break;
    case SDLK_ESCAPE:
      PushKey(27, 0, 0);
      break;
    case SDLK_TAB:
      PushKey(9, 0, 0);
      break;
    default:
      break;
  }
}

// Typed text arrives as UTF-8; the fonts hold Latin-1.
void RecordText(const char* utf8) {
  if (sdl.altKeyPending) {
    sdl.altKeyPending = false;
    return;
  }
  for (const unsigned char* p = reinterpret_cast<const unsigned char*>(utf8); *p != 0; ++p) {
    if (*p < 0x80) {
      if (*p >= 32 && *p != 127) PushKey(*p, 0, 0);
    } else if ((*p & 0xE0) == 0xC0 && (p[1] & 0xC0) == 0x80) {
      unsigned value = ((*p & 0x1Fu) << 6) | (p[1] & 0x3Fu);
      if (value >= 0xA0 && value <= 0xFF) PushKey(static_cast<uint8_t>(value), 0, 0);
      ++p;
    }
  }
}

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

// Whole-number scales while the window holds the screen at least once;
// smaller (a desktop that ignores the minimum size), the screen is scaled
// down to fit instead of being cut, so the menu bar is never lost.
void FitScale() {
  int width = 0, height = 0;
  if (SDL_GetRendererOutputSize(sdl.renderer, &width, &height) != 0) return;
  bool whole = width >= kScreenWidth && height >= kScreenHeight;
  SDL_RenderSetIntegerScale(sdl.renderer, whole ? SDL_TRUE : SDL_FALSE);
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
    case SDL_MOUSEWHEEL: {
      // y is positive away from the user, or as the desktop's natural scrolling has it.
      input.wheelTurns =
          static_cast<int16_t>(std::clamp(input.wheelTurns + event.wheel.y, -1000, 1000));
      break;
    }
    case SDL_KEYDOWN:
      RecordKey(event.key.keysym);
      break;
    case SDL_KEYUP:
      if (event.key.keysym.sym == SDLK_LALT || event.key.keysym.sym == SDLK_RALT) {
        sdl.altKeyPending = false;
      }
      break;
    case SDL_TEXTINPUT:
      RecordText(event.text.text);
      break;
    case SDL_WINDOWEVENT:
      if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST) input.focusLost = true;
      if (event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) FitScale();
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

void ReadClipboardSdl(std::string& text, size_t limit) {
  text.clear();
  char* held = SDL_GetClipboardText();
  if (held == nullptr) return;
  text.assign(held, strnlen(held, limit));
  SDL_free(held);
}

void WriteClipboardSdl(const std::string& text) {
  SDL_SetClipboardText(text.c_str());
}

const SystemClipboard sdlClipboard = {ReadClipboardSdl, WriteClipboardSdl};

void CloseSdl();

bool OpenSdl() {
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
  // SIGTERM and SIGINT are the program's own (platform/ending_signals.h),
  // not a close request that would ask about unsaved changes.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  // The window's own pixels in memory, not a GPU texture behind them.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return false;
  int scale = StartingScale();
  sdl.window = SDL_CreateWindow("Tarvo", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                kScreenWidth * scale, kScreenHeight * scale, SDL_WINDOW_RESIZABLE);
  if (sdl.window == nullptr) {
    CloseSdl();
    return false;
  }
  SDL_SetWindowMinimumSize(sdl.window, kScreenWidth, kScreenHeight);
  // SDL's software renderer: a 640 x 480 palette screen scales on the CPU
  // as fast as a GPU context would take it, and starts in a third of the
  // time, with one thread instead of a software GPU's 32 and a seventh of
  // the memory. The default renderer only where it cannot be had.
  sdl.renderer = SDL_CreateRenderer(sdl.window, -1, SDL_RENDERER_SOFTWARE);
  if (sdl.renderer == nullptr) sdl.renderer = SDL_CreateRenderer(sdl.window, -1, 0);
  if (sdl.renderer == nullptr) {
    CloseSdl();
    return false;
  }
  SDL_RenderSetLogicalSize(sdl.renderer, kScreenWidth, kScreenHeight);
  FitScale();
  SDL_StartTextInput();
  clipboard.system = &sdlClipboard;
  sdl.texture = SDL_CreateTexture(sdl.renderer, SDL_PIXELFORMAT_ARGB8888,
                                  SDL_TEXTUREACCESS_STREAMING, kScreenWidth, kScreenHeight);
  if (sdl.texture == nullptr) {
    CloseSdl();
    return false;
  }
  return true;
}

void PresentSdl() {
  ConvertScreenPixels(sdl.argb, PixelLayout::argb);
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

void ShowPointerSdl(bool visible) {
  SDL_ShowCursor(visible ? SDL_ENABLE : SDL_DISABLE);
}

void CloseSdl() {
  if (sdl.texture != nullptr) SDL_DestroyTexture(sdl.texture);
  if (sdl.renderer != nullptr) SDL_DestroyRenderer(sdl.renderer);
  if (sdl.window != nullptr) SDL_DestroyWindow(sdl.window);
  sdl.texture = nullptr;
  sdl.renderer = nullptr;
  sdl.window = nullptr;
  if (clipboard.system == &sdlClipboard) clipboard.system = nullptr;
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

}  // namespace

const DisplayBackend sdlBackend = {
    "sdl", OpenSdl, PresentSdl, PumpSdl, WaitSdl, CloseSdl, ShowPointerSdl, nullptr,
};
