// The browser backend's touch controls: a direction pad and a fire button on the page, held as keys.
#ifndef VEKMORA_PLATFORM_WEB_TOUCH_CONTROLS_H
#define VEKMORA_PLATFORM_WEB_TOUCH_CONTROLS_H

// Called by BackendOpenWindow once the canvas is set up (Module.web): the page's controls, when it has
// them, send the keyboard's key events, so that everything reading keys sees them as keys. Shown once the
// page meets a touch or a coarse pointer, put away when a key or a pad is used; the canvas's layout leaves
// them room (web.touch.side, web.touch.depth) and places them (web.touch.place).
extern "C" void WebOpenTouchControls(void);

#endif
