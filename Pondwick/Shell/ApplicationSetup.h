#pragma once

namespace Pondwick::ApplicationSetup {

// Before the application object exists: the platform and the renderer the program draws with.
// False when the platform is X11 (the default) and no X display can be opened.
bool beforeApplication();
// Once it exists: the program's names, and that it keeps running without a window.
void describeApplication();
// The windows' icon. Not at start: a window made with it renders it at several sizes for the
// window manager (and starts Qt's thread pool for that), which would delay the first frame.
void giveWindowsIcon();

} // namespace Pondwick::ApplicationSetup
