// How the editor names itself to the desktop: application and desktop file names, window icon.
#pragma once

// The identifier of the installed .desktop file (without ".desktop"), the AppStream component
// and the icon.
inline constexpr const char* DesktopApplicationId = "org.quillet.Quillet16";

// Sets the application's name, its desktop file name and the window icon (the display name
// stays unset, so that dialog titles are their captions alone). Call once the
// application object exists.
void ApplyApplicationIdentity();
