#pragma once

struct xcb_connection_t;

namespace Pondwick {

// The X connection the application shows its windows on; null on any other platform (the offscreen
// platform's connection, opened for OpenGL only, does not count).
xcb_connection_t *applicationX11Connection();

} // namespace Pondwick
