// What each index of the 16-entry palette is used for: the toolkit and the
// program paint by these roles, never by bare numbers. The palette's own
// values are port.cpp's; the colour dialog shows the indexes themselves.
#pragma once

inline constexpr int kOutlineColor = 0;   // outlines and text
inline constexpr int kDesktopColor = 3;   // the desktop; shaded text boxes and list arrows
inline constexpr int kBusyColor = 4;      // the busy text
inline constexpr int kTitleBarColor = 8;  // title bars and disabled menu items
inline constexpr int kMenuColor = 9;  // menu bar, menus and button faces; the pen's erase colour
inline constexpr int kContentColor = 11;  // window and dialog content
inline constexpr int kWhiteColor = 15;    // white boxes: fields, lists, the drawing's background
// The coordinate axes after a drawing and the cross at the start position,
// one colour for each of the x, y and z arms.
inline constexpr int kAxisXColor = 4;
inline constexpr int kAxisYColor = 2;
inline constexpr int kAxisZColor = 1;
inline constexpr int kMarkerXColor = 3;
inline constexpr int kMarkerYColor = 5;
inline constexpr int kMarkerZColor = 0;
