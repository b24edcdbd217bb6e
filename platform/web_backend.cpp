// The web backend: the screen on the page's 640 x 480 canvas. The page
// (web/page.js) scales the canvas and keeps files; this side converts the
// screen through the palette, records mouse and key events from html5.h and
// turns the two waits of the display into yields of the browser's event
// loop. The build runs with ASYNCIFY, so a wait unwinds the program's stack
// to the browser and rewinds it when the wait ends; no loop of the toolkit
// knows about it.
#include <emscripten.h>
#include <emscripten/html5.h>

#include <climits>
#include <cstdint>
#include <cstring>
#include <string>

#include "platform/clipboard.h"
#include "platform/display.h"
#include "platform/file_written.h"
#include "platform/screen.h"
#include "platform/web_keys.h"

namespace {

struct WebBackendState {
  uint8_t rgba[kScreenHeight * kScreenWidth * 4];  // the screen converted through the palette
};

WebBackendState web;

// clang-format off
EM_JS(void, TarvoPageShow, (const uint8_t* rgba), { Module.tarvoPage.show(rgba); });
EM_JS(void, TarvoPageSleep, (int milliseconds), {
  return Asyncify.handleSleep(function(wakeUp) { Module.tarvoPage.sleep(milliseconds, wakeUp); });
});
EM_JS(void, TarvoPageYield, (), {
  return Asyncify.handleSleep(function(wakeUp) { Module.tarvoPage.yieldOnce(wakeUp); });
});
EM_JS(void, TarvoPageWake, (), { Module.tarvoPage.wake(); });
EM_JS(void, TarvoPagePointer, (int visible), { Module.tarvoPage.showPointer(visible != 0); });
EM_JS(void, TarvoPageScreenshot, (), { Module.tarvoPage.screenshot(); });
EM_JS(void, TarvoPageFileWritten, (const char* path), {
  Module.tarvoPage.fileWritten(UTF8ToString(path));
});
EM_JS(void, TarvoPageClosed, (), { Module.tarvoPage.programEnded(); });
EM_JS(void, TarvoPageWriteClipboard, (const char* text), {
  Module.tarvoPage.writeClipboard(UTF8ToString(text));
});
EM_JS(void, TarvoPageCanvasBox, (double* box), {
  var r = Module.canvas.getBoundingClientRect();
  HEAPF64[box >> 3] = r.left;
  HEAPF64[(box >> 3) + 1] = r.top;
  HEAPF64[(box >> 3) + 2] = r.width;
  HEAPF64[(box >> 3) + 3] = r.height;
});
// clang-format on

int16_t ScreenCoordinate(double cssOffset, double cssSize, int limit) {
  double value = cssSize > 0 ? cssOffset * limit / cssSize : cssOffset;
  if (value < 0) return 0;
  if (value >= limit) return static_cast<int16_t>(limit - 1);
  return static_cast<int16_t>(value);
}

// The page's coordinates through the canvas's box to screen pixels,
// whatever the scale.
void RecordPosition(const EmscriptenMouseEvent& event) {
  double box[4] = {};  // left, top, width, height in CSS pixels
  TarvoPageCanvasBox(box);
  display.input.mouseH = ScreenCoordinate(event.clientX - box[0], box[2], kScreenWidth);
  display.input.mouseV = ScreenCoordinate(event.clientY - box[1], box[3], kScreenHeight);
}

EM_BOOL OnMouse(int type, const EmscriptenMouseEvent* event, void*) {
  InputRecord& input = display.input;
  RecordPosition(*event);
  if (type == EMSCRIPTEN_EVENT_MOUSEDOWN && event->button == 0) {
    input.buttonDown = true;
    input.pressLatched = true;
    input.pressH = input.mouseH;
    input.pressV = input.mouseV;
  } else if (type == EMSCRIPTEN_EVENT_MOUSEUP && event->button == 0) {
    input.buttonDown = false;
  }
  TarvoPageWake();
  return type == EMSCRIPTEN_EVENT_MOUSEDOWN;
}

// A wheel's deltaY is positive toward the user; each event is one turn.
EM_BOOL OnWheel(int, const EmscriptenWheelEvent* event, void*) {
  InputRecord& input = display.input;
  if (event->deltaY < 0 && input.wheelTurns < 1000) ++input.wheelTurns;
  if (event->deltaY > 0 && input.wheelTurns > -1000) --input.wheelTurns;
  TarvoPageWake();
  return true;
}

EM_BOOL OnKey(int, const EmscriptenKeyboardEvent* event, void*) {
  WebKeyAction action =
      MapWebKey(event->code, event->key, event->altKey, event->ctrlKey, event->metaKey);
  switch (action.kind) {
    case WebKeyKind::Ignore:
      return false;
    case WebKeyKind::Screenshot:
      TarvoPageScreenshot();
      return true;
    case WebKeyKind::Paste:
      // The browser's paste event follows with the text (TarvoWebPaste).
      return false;
    case WebKeyKind::Push:
      PushKey(action.first, action.second, action.shiftState);
      TarvoPageWake();
      return true;
  }
  return false;
}

// A release outside the browser's window never reaches the page: when the
// page loses the focus, the button counts as released.
EM_BOOL OnBlur(int, const EmscriptenFocusEvent*, void*) {
  display.input.buttonDown = false;
  display.input.focusLost = true;
  TarvoPageWake();
  return false;
}

// The page's clipboard: what was last copied or pasted in it. Copies also
// go to the browser's clipboard.
void ReadClipboardWeb(std::string& text, size_t limit) {
  text = clipboard.heldText.substr(0, limit);
}

void WriteClipboardWeb(const std::string& text) {
  clipboard.heldText = text;
  TarvoPageWriteClipboard(text.c_str());
}

const SystemClipboard webClipboard = {ReadClipboardWeb, WriteClipboardWeb};

bool OpenWeb() {
  clipboard.system = &webClipboard;
  emscripten_set_mousedown_callback("#canvas", nullptr, false, OnMouse);
  // Moves and releases outside the canvas still belong to a drag begun on it.
  emscripten_set_mousemove_callback(EMSCRIPTEN_EVENT_TARGET_DOCUMENT, nullptr, false, OnMouse);
  emscripten_set_mouseup_callback(EMSCRIPTEN_EVENT_TARGET_DOCUMENT, nullptr, false, OnMouse);
  emscripten_set_keydown_callback("#canvas", nullptr, false, OnKey);
  emscripten_set_wheel_callback("#canvas", nullptr, false, OnWheel);
  emscripten_set_blur_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, false, OnBlur);
  return true;
}

void PresentWeb() {
  uint32_t lookup[kPaletteSize];
  for (int index = 0; index < kPaletteSize; ++index) {
    const PaletteColor& color = screen.palette[index];
    // Little-endian bytes R, G, B, A as ImageData wants them.
    lookup[index] = 0xFF000000u | (uint32_t{color.blue} << 16) | (uint32_t{color.green} << 8) |
                    uint32_t{color.red};
  }
  const uint8_t* source = &screen.pixels[0][0];
  uint32_t* target = reinterpret_cast<uint32_t*>(web.rgba);
  for (int i = 0; i < kScreenWidth * kScreenHeight; ++i)
    target[i] = lookup[source[i] & 15];
  TarvoPageShow(web.rgba);
}

// One round trip through the browser's event loop: input events arrive in it.
void PumpWeb() {
  TarvoPageYield();
}

void WaitWeb(int timeoutMilliseconds) {
  if (timeoutMilliseconds < 0) timeoutMilliseconds = 0;
  if (timeoutMilliseconds > INT_MAX / 2) timeoutMilliseconds = INT_MAX / 2;
  TarvoPageSleep(timeoutMilliseconds);
}

void CloseWeb() {
  emscripten_html5_remove_all_event_listeners();
  TarvoPageClosed();
}

void ShowPointerWeb(bool visible) {
  TarvoPagePointer(visible ? 1 : 0);
}

}  // namespace

const DisplayBackend webBackend = {
    "web", OpenWeb, PresentWeb, PumpWeb, WaitWeb, CloseWeb, ShowPointerWeb, nullptr,
};

void WriteScreenshot() {
  TarvoPageScreenshot();
}

void FileWritten(const char* path) {
  TarvoPageFileWritten(path);
}

// The text of the page's paste event, then the key that pastes it.
extern "C" EMSCRIPTEN_KEEPALIVE void TarvoWebPaste(const char* text) {
  clipboard.heldText.assign(text, strnlen(text, kClipboardLimit + 1));
  PushKey(22, 0, kShiftBitControl);
  TarvoPageWake();
}
