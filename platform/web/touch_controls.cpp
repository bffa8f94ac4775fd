// The touch controls: the page's direction pad and fire button, each finger on them held as the keyboard's
// keys through the canvas's own key events (Module.web.push): the keys the controls in effect move and fire
// with, so that a remap and the fire toggle take the touches as they take the keys.
#include <emscripten.h>

#include "platform/web/touch_controls.h"

EM_JS(void, WebOpenTouchControls, (), {
    var web = Module.web;
    var panel = document.getElementById("touch");
    var pad = document.getElementById("pad");
    var fire = document.getElementById("fire");
    if (!web || !panel || !pad || !fire)
        return;
    // In CSS px: an arm of the pad and the fire button, at least 44 (about 9 mm) for a finger, and the room
    // between them and the edges.
    var ARM = 48, FIRE = 88, GAP = 12;
    var PAD = 3 * ARM;
    // The room the layout leaves them: a column each side of the picture, the pad centred in its column,
    // or a band below it.
    var touch = web.touch = {shown: false, side: PAD + GAP, depth: PAD + 2 * GAP};
    // The fingers on the controls by identifier: the control each came down on, and where it is now.
    var fingers = new Map();
    // The key code each action the controls hold down was pressed as: its release lets go of that, even when
    // the controls changed in between.
    var held = new Map();
    var ARROWS = ["left", "right", "up", "down"];
    // Before the page's controls panel says otherwise.
    var DEFAULT_CODES = {left: "ArrowLeft", right: "ArrowRight", up: "ArrowUp", down: "ArrowDown", fire: "Space"};
    var arms = {};
    pad.querySelectorAll("[aria-label]").forEach(function(arm) { arms[arm.getAttribute("aria-label")] = arm; });

    // An action's key as the controls in effect have it; none when no key does the action any more.
    var codeOf = function(action) {
        return Module.controlKeyCode ? Module.controlKeyCode(action) : DEFAULT_CODES[action];
    };
    var press = function(action, down) {
        if (held.has(action) === down)
            return;
        var code = down ? codeOf(action) : held.get(action);
        if (down)
            held.set(action, code);
        else
            held.delete(action);
        if (code)
            web.push(down ? 1 : 2, code, false);
    };
    // The fire button pressed or let go: the one place its state changes.
    var setFire = function(down) {
        fire.classList.toggle("held", down);
        press("fire", down);
    };
    // The pad's arrows at a point, wherever the finger has slid: none near its middle, else those of the
    // eighth of the circle about the middle it lies in, a diagonal holding two.
    var directions = function(x, y) {
        var box = pad.getBoundingClientRect();
        var dx = x - (box.left + box.width / 2), dy = y - (box.top + box.height / 2);
        var names = [];
        if (Math.sqrt(dx * dx + dy * dy) < ARM / 3)
            return names;
        var eighth = (Math.round(Math.atan2(dy, dx) / (Math.PI / 4)) + 8) % 8;
        if (eighth === 7 || eighth <= 1)
            names.push("right");
        if (eighth >= 1 && eighth <= 3)
            names.push("down");
        if (eighth >= 3 && eighth <= 5)
            names.push("left");
        if (eighth >= 5 && eighth <= 7)
            names.push("up");
        return names;
    };
    // The keys every finger holds, pressed and let go to match.
    var update = function() {
        var wanted = new Set();
        var firing = false;
        fingers.forEach(function(finger) {
            if (finger.control === fire)
                firing = true;
            else
                directions(finger.x, finger.y).forEach(function(name) { wanted.add(name); });
        });
        ARROWS.forEach(function(name) {
            if (arms[name])
                arms[name].classList.toggle("held", wanted.has(name));
            press(name, wanted.has(name));
        });
        if (held.has("fire") !== firing)
            setFire(firing);
    };
    touch.releaseAll = function() {
        fingers.clear();
        update();
    };
    touch.show = function(shown) {
        if (shown === touch.shown)
            return;
        touch.shown = shown;
        if (!shown)
            touch.releaseAll();
        panel.hidden = !shown;
        document.body.classList.toggle("touch", shown);
        web.layout();
    };
    // Below the picture (upright), at the bottom of the room where thumbs rest; else in the margins beside
    // it, a little below the middle. All in CSS px.
    touch.place = function(room, picture, upright) {
        var padLeft, padTop, fireLeft, fireTop;
        if (upright) {
            var middle = Math.max(picture.top + picture.height + touch.depth / 2, room.top + room.height - touch.depth / 2);
            padLeft = room.left + GAP;
            padTop = middle - PAD / 2;
            fireLeft = room.left + room.width - GAP - FIRE;
            fireTop = middle - FIRE / 2;
        } else {
            var low = Math.min(room.top + room.height * 0.6, room.top + room.height - GAP - PAD / 2);
            var right = picture.left + picture.width;
            padLeft = room.left + (picture.left - room.left - PAD) / 2;
            padTop = low - PAD / 2;
            fireLeft = right + (room.left + room.width - right - FIRE) / 2;
            fireTop = low - FIRE / 2;
        }
        pad.style.cssText = "left: " + padLeft + "px; top: " + padTop + "px; width: " + PAD + "px; height: " + PAD + "px";
        fire.style.cssText = "left: " + fireLeft + "px; top: " + fireTop + "px; width: " + FIRE + "px; height: " + FIRE + "px";
    };

    // A finger on a control plays: the game takes the keys, the page neither scrolls nor makes a click of it.
    var start = function(event) {
        event.preventDefault();
        if (document.activeElement !== web.canvas)
            web.canvas.focus();
        var control = event.currentTarget;
        Array.prototype.forEach.call(event.changedTouches, function(point) {
            fingers.set(point.identifier, {control: control, x: point.clientX, y: point.clientY});
        });
        update();
    };
    pad.addEventListener("touchstart", start, {passive: false});
    fire.addEventListener("touchstart", start, {passive: false});
    document.addEventListener("touchmove", function(event) {
        var moved = false;
        Array.prototype.forEach.call(event.changedTouches, function(point) {
            var finger = fingers.get(point.identifier);
            if (finger) {
                finger.x = point.clientX;
                finger.y = point.clientY;
                moved = true;
            }
        });
        if (moved)
            update();
    }, {passive: true});
    // A finger lifted anywhere lets go of what it held; a touch the system takes back lets go of all.
    document.addEventListener("touchend", function(event) {
        Array.prototype.forEach.call(event.changedTouches, function(point) { fingers.delete(point.identifier); });
        update();
    });
    document.addEventListener("touchcancel", touch.releaseAll);
    // No long-press menu over the game while the controls are out.
    web.canvas.parentElement.addEventListener("contextmenu", function(event) {
        if (touch.shown)
            event.preventDefault();
    });
    // Shown for a touch screen, and from the first touch on.
    window.addEventListener("touchstart", function() { touch.show(true); }, {capture: true, passive: true});
    if (window.matchMedia && window.matchMedia("(pointer: coarse)").matches)
        touch.show(true);
});
