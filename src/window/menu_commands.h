#pragma once
// The command numbers of the window's menus; drop-downs and entries share one numbering.

namespace plexore::menu_command {

inline constexpr int kFileMenu = 10000;
inline constexpr int kOpenFile = 10001;
inline constexpr int kExit = 10002;
inline constexpr int kMirror = 10003;

inline constexpr int kModeMenu = 10010;
inline constexpr int kCameraMode = 10011;
inline constexpr int kFileMode = 10012;

inline constexpr int kCodeMenu = 10020;
inline constexpr int kAztec = 10021;
inline constexpr int kDataMatrix = 10022;
inline constexpr int kPdf417 = 10023;
inline constexpr int kAnySymbology = 10024;  // every symbology, every symbol of the picture

inline constexpr int kHelpMenu = 10030;
inline constexpr int kAbout = 10031;

}  // namespace plexore::menu_command
