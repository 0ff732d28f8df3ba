// Brings the editor's window to the front for a later start that handed its names over, with the
// token the launcher gave that start, so that the desktop lets the window take the focus.
#pragma once

#include <string>

class QWidget;

// The activation token of this start, from the variables a launcher sets: XDG_ACTIVATION_TOKEN
// (Wayland) or DESKTOP_STARTUP_ID (X11). Read it before the application object exists, which
// takes the variables out of the environment.
std::string LauncherActivationToken();

// Shows the window restored, raised and active; a token from another start is passed on to the
// desktop (and ends that start's launch feedback on X11).
void ActivateForStart(QWidget& window, const std::string& activationToken);
