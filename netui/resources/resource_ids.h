// Ids of the program's built-in pictures that more than one part of the program names.
#pragma once

namespace netui::res {

inline constexpr int kAppIcon = 128;
inline constexpr int kTrayNoLink = 157;
inline constexpr int kTrayStrong = 158;
inline constexpr int kTrayWeak = 159;
inline constexpr int kWizardBackground = 164;
inline constexpr int kConnectedNotice = 172;
inline constexpr int kTabNormal = 231;
inline constexpr int kPageArea = 232;
inline constexpr int kTabSelected = 249;
inline constexpr int kWizardButton = 250;
inline constexpr int kHeaderBand = 300;
inline constexpr int kWideWizardButton = 302;

// True when the pictures are built into this program (a build without them shows none).
bool PicturesBuiltIn();

}  // namespace netui::res
