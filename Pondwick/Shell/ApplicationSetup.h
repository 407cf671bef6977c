#pragma once

namespace Pondwick::ApplicationSetup {

// Before the application object exists: the platform and the renderer the program draws with.
// False when the platform is X11 (the default) and no X display can be opened.
bool beforeApplication();
// Once it exists: the program's names, icon, and that it keeps running without a window.
void describeApplication();

} // namespace Pondwick::ApplicationSetup
