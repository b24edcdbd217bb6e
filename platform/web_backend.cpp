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
#include "platform/text_input.h"
#include "platform/web_keys.h"

namespace {

struct WebBackendState {
  uint8_t rgba[kScreenHeight * kScreenWidth * 4];  // the screen converted through the palette
  long finger = -1;                                // the touch that is the button, while it lasts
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
EM_JS(void, TarvoPageTextInput, (int editing), { Module.tarvoPage.textInput(editing != 0); });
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
void RecordClientPosition(double clientX, double clientY) {
  double box[4] = {};  // left, top, width, height in CSS pixels
  TarvoPageCanvasBox(box);
  display.input.mouseH = ScreenCoordinate(clientX - box[0], box[2], kScreenWidth);
  display.input.mouseV = ScreenCoordinate(clientY - box[1], box[3], kScreenHeight);
}

void RecordPosition(const EmscriptenMouseEvent& event) {
  RecordClientPosition(event.clientX, event.clientY);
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

// One finger on the screen is the button: a tap is a quick click where it
// landed, a touch held a held press (dragged through a menu, say). The
// touch is the program's: no mouse events are made up from it and the
// browser neither scrolls nor zooms by it.
EM_BOOL OnTouch(int type, const EmscriptenTouchEvent* event, void*) {
  InputRecord& input = display.input;
  for (int i = 0; i < event->numTouches; ++i) {
    const EmscriptenTouchPoint& point = event->touches[i];
    if (!point.isChanged) continue;
    if (type == EMSCRIPTEN_EVENT_TOUCHSTART) {
      if (web.finger >= 0) continue;
      web.finger = point.identifier;
      RecordClientPosition(point.clientX, point.clientY);
      input.buttonDown = true;
      input.pressLatched = true;
      input.pressH = input.mouseH;
      input.pressV = input.mouseV;
    } else if (point.identifier == web.finger) {
      // The finger is let go where it last moved to.
      if (type == EMSCRIPTEN_EVENT_TOUCHMOVE) {
        RecordClientPosition(point.clientX, point.clientY);
      } else {
        input.buttonDown = false;
        web.finger = -1;
      }
    }
  }
  TarvoPageWake();
  return true;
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
  // Keys belong to the program wherever the focus is on the page; the page
  // keeps those typed into a control of its bar from reaching here.
  emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_DOCUMENT, nullptr, false, OnKey);
  emscripten_set_wheel_callback("#canvas", nullptr, false, OnWheel);
  // A touch's later events go to the element it began on.
  emscripten_set_touchstart_callback("#canvas", nullptr, false, OnTouch);
  emscripten_set_touchmove_callback("#canvas", nullptr, false, OnTouch);
  emscripten_set_touchend_callback("#canvas", nullptr, false, OnTouch);
  emscripten_set_touchcancel_callback("#canvas", nullptr, false, OnTouch);
  emscripten_set_blur_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, false, OnBlur);
  return true;
}

void PresentWeb() {
  ConvertScreenPixels(reinterpret_cast<uint32_t*>(web.rgba), PixelLayout::rgbaBytes);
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

void ShowTextInput(bool editing) {
  TarvoPageTextInput(editing ? 1 : 0);
}

// Text from the page's on-screen keyboard, as UTF-8: each character the
// program's Latin-1 has becomes a typed key.
extern "C" EMSCRIPTEN_KEEPALIVE void TarvoWebType(const char* text) {
  const std::string typed = Utf8ToLatin1(std::string(text, strnlen(text, 4096)));
  for (char c : typed) {
    const auto byte = static_cast<uint8_t>(c);
    const bool control = byte < 0x20 || byte == 0x7F || (byte >= 0x80 && byte < 0xA0);
    if (!control) PushKey(byte, 0, 0);
  }
  TarvoPageWake();
}

// A file the page was given (dropped on it, or chosen in its bar), to be
// opened as File > Open would once the program next waits for an event.
extern "C" EMSCRIPTEN_KEEPALIVE void TarvoWebOpen(const char* path) {
  if (strnlen(path, kGivenFileSize) >= static_cast<size_t>(kGivenFileSize)) return;
  std::strcpy(display.input.givenFile, path);
  TarvoPageWake();
}

// The text of the page's paste event, then the key that pastes it.
extern "C" EMSCRIPTEN_KEEPALIVE void TarvoWebPaste(const char* text) {
  clipboard.heldText.assign(text, strnlen(text, kClipboardLimit + 1));
  PushKey(22, 0, kShiftBitControl);
  TarvoPageWake();
}
