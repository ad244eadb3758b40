/*
 * Opens the SDL target that the engine draws into, keeps the mapping between design points and
 * pixels, and turns SDL events into queued touches, keys and app events. Both factories create the
 * SDL renderer first, wrap it in a Renderer and then call updateViewport, whose scale_ and offsets
 * windowToDesign and readPixel rely on afterwards. pollEvents needs the video subsystem, which the
 * windowed factory starts, so it does nothing for a headless view. beginFrame has to run before a
 * frame's drawing and present after it.
 */
#include "engine/platform/GLView.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cstdlib>
#include <string>

#include "engine/base/Log.h"
#include "engine/input/EventDispatcher.h"
#include "engine/platform/DesktopTouches.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Director.h"
#include "engine/ui/controls/EditBox.h"

namespace engine {
namespace {

GLContextAttrs g_attrs;

// The keypad Enter and the Back key share codes with Return and Escape. Keys not listed become
// Unknown, and pollEvents still queues them.
KeyCode keyCodeOf(SDL_Keycode k) {
    switch (k) {
        case SDLK_BACKSPACE: return KeyCode::Backspace;
        case SDLK_DELETE: return KeyCode::Delete;
        case SDLK_RETURN:
        case SDLK_KP_ENTER: return KeyCode::Enter;
        case SDLK_ESCAPE:
        case SDLK_AC_BACK: return KeyCode::Escape;
        case SDLK_TAB: return KeyCode::Tab;
        case SDLK_LEFT: return KeyCode::Left;
        case SDLK_RIGHT: return KeyCode::Right;
        case SDLK_UP: return KeyCode::Up;
        case SDLK_DOWN: return KeyCode::Down;
        case SDLK_HOME: return KeyCode::Home;
        case SDLK_END: return KeyCode::End;
        default: return KeyCode::Unknown;
    }
}

// A variable that is set but empty counts as unset, so DISPLAY="" alone gives false.
bool hasDisplay() {
    const char* x = std::getenv("DISPLAY");
    const char* w = std::getenv("WAYLAND_DISPLAY");
    return (x && *x) || (w && *w);
}

}  // namespace

// The raw SDL pointers are owned here and freed by ~GLView. A windowed view fills window and a
// headless one fills surface; sdl draws to whichever exists.
struct GLView::Impl {
    SDL_Window* window = nullptr;
    SDL_Renderer* sdl = nullptr;
    SDL_Surface* surface = nullptr;  // headless target
    bool videoInit = false;
    // The last state reported to the director, which lets pollEvents skip repeats.
    bool inBackground = false;
    DesktopTouches pointerTouches;      // mouse buttons and gesture keys as thumbs
    // A slot whose finger has lifted holds -1 and waits for reuse.
    std::vector<SDL_FingerID> fingers;  // index + DesktopTouches::kFirstFingerId is the touch id
};

GLView::GLView() : impl_(std::make_unique<Impl>()) {}

// The order matters: Renderer's destructor still works with the SDL renderer, and the SDL renderer
// draws to the surface or window, so each goes before what it depends on. The null checks let the
// factories delete a half-built view.
GLView::~GLView() {
    renderer_.reset();
    if (impl_->sdl) SDL_DestroyRenderer(impl_->sdl);
    if (impl_->surface) SDL_FreeSurface(impl_->surface);
    if (impl_->window) SDL_DestroyWindow(impl_->window);
    if (impl_->videoInit) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

void GLView::setGLContextAttrs(const GLContextAttrs& attrs) { g_attrs = attrs; }
GLContextAttrs GLView::getGLContextAttrs() { return g_attrs; }

GLView* GLView::createWithWindow(const std::string& title, int w, int h) {
    if (!hasDisplay()) {
        logError("engine", "no display found (DISPLAY and WAYLAND_DISPLAY are unset); run with --headless");
        return nullptr;
    }
    auto* view = new GLView();
    view->title_ = title;
    view->headless_ = false;
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        logError("engine", std::string("cannot start SDL video: ") + SDL_GetError() + "; run with --headless");
        delete view;
        return nullptr;
    }
    // Set only after the subsystem has started, so that the destructor's SDL_QuitSubSystem matches
    // a successful start.
    view->impl_->videoInit = true;
    // SDL can imitate mouse events from touches and touches from the mouse. With both turned off,
    // one press is not queued twice, once through pointerTouches and once through fingers.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    view->impl_->window = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h,
                                           SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!view->impl_->window) {
        logError("engine", std::string("cannot open a window: ") + SDL_GetError() + "; run with --headless");
        delete view;
        return nullptr;
    }
    view->impl_->sdl = SDL_CreateRenderer(view->impl_->window, -1,
                                          SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE | SDL_RENDERER_PRESENTVSYNC);
    // When no accelerated renderer is available, a software one is tried. Both requests include
    // render target support, which drawing into textures needs.
    if (!view->impl_->sdl)
        view->impl_->sdl = SDL_CreateRenderer(view->impl_->window, -1, SDL_RENDERER_SOFTWARE | SDL_RENDERER_TARGETTEXTURE);
    if (!view->impl_->sdl) {
        logError("engine", std::string("cannot create a renderer: ") + SDL_GetError());
        delete view;
        return nullptr;
    }
    view->renderer_ = std::make_unique<Renderer>(view->impl_->sdl);
    view->updateViewport();
    // Reached only on success; the failure paths above delete the view themselves and return null.
    view->autorelease();
    return view;
}

GLView* GLView::createHeadless(const std::string& title, int w, int h) {
    auto* view = new GLView();
    view->title_ = title;
    view->headless_ = true;
    view->impl_->surface = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ABGR8888);
    // If the surface could not be made, sdl stays null, so the one check below covers both
    // failures.
    if (view->impl_->surface) view->impl_->sdl = SDL_CreateSoftwareRenderer(view->impl_->surface);
    if (!view->impl_->sdl) {
        logError("engine", std::string("cannot create the headless renderer: ") + SDL_GetError());
        delete view;
        return nullptr;
    }
    view->renderer_ = std::make_unique<Renderer>(view->impl_->sdl);
    view->updateViewport();
    view->autorelease();
    return view;
}

// A size that is zero or negative is ignored and the earlier one stays, because updateViewport
// divides by it. The policy needs no name here, since ShowAll is its single value.
void GLView::setDesignResolutionSize(float w, float h, ResolutionPolicy) {
    if (w <= 0 || h <= 0) return;
    design_ = Size(w, h);
    updateViewport();
}

// Gives 0 x 0 when there is no renderer or the query fails; updateViewport takes that as a reason
// to keep the old mapping.
Size GLView::getFrameSize() const {
    int w = 0, h = 0;
    if (impl_->sdl) SDL_GetRendererOutputSize(impl_->sdl, &w, &h);
    return Size(static_cast<float>(w), static_cast<float>(h));
}

void GLView::updateViewport() {
    const Size frame = getFrameSize();
    if (frame.width <= 0 || frame.height <= 0) return;
    // The smaller ratio lets the whole design area fit, and the spare pixels are split evenly
    // between two bars. A 2272 x 1600 frame with a 1136 x 640 design has ratios 2 and 2.5, so
    // scale_ is 2, offsetX_ is 0 and offsetY_ is (1600 - 1280) / 2 = 160.
    scale_ = std::min(frame.width / design_.width, frame.height / design_.height);
    offsetX_ = (frame.width - design_.width * scale_) / 2;
    offsetY_ = (frame.height - design_.height * scale_) / 2;
    if (renderer_) renderer_->setViewport(offsetX_, offsetY_, scale_, frame.height);
}

bool GLView::setFullscreen(bool on) {
    if (!impl_->window) return false;
    if (SDL_SetWindowFullscreen(impl_->window, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
        logError("engine", std::string("cannot ") + (on ? "enter" : "leave") + " fullscreen: " + SDL_GetError());
        return false;
    }
    updateViewport();  // the size event follows; the letterbox is right from the next frame on
    return true;
}

bool GLView::isFullscreen() const {
    // SDL's desktop fullscreen flag includes the SDL_WINDOW_FULLSCREEN bit, so this test
    // recognises the mode that setFullscreen sets.
    return impl_->window && (SDL_GetWindowFlags(impl_->window) & SDL_WINDOW_FULLSCREEN) != 0;
}

// Goes from window units to pixels, then removes the letterbox offset and the scale. With a 1136 x
// 640 window, a 2272 x 1280 frame and scale 2, the point (100, 100) becomes pixel (200, 200) and
// then design point (100, 540). Points over the bars are not clamped, so results can be negative
// or beyond the design size.
Vec2 GLView::windowToDesign(float px, float py) const {
    // Mouse coordinates are in window units; the renderer may have more pixels (high DPI).
    float ratioX = 1, ratioY = 1;
    // Without a window both ratios stay 1 and the input is taken as pixels.
    if (impl_->window) {
        int ww = 0, wh = 0;
        SDL_GetWindowSize(impl_->window, &ww, &wh);
        const Size frame = getFrameSize();
        if (ww > 0 && wh > 0) {
            ratioX = frame.width / static_cast<float>(ww);
            ratioY = frame.height / static_cast<float>(wh);
        }
    }
    const float frameH = getFrameSize().height;
    const float x = (px * ratioX - offsetX_) / scale_;
    const float y = (frameH - py * ratioY - offsetY_) / scale_;
    return {x, y};
}

// Drains SDL's queue. Finger touches are queued as they are read, while mouse and gesture-key
// input collects in pointerTouches and is forwarded after the loop, so it comes behind the finger
// touches of the same call.
void GLView::pollEvents() {
    if (!impl_->videoInit) return;
    Director* director = Director::getInstance();
    EventDispatcher* dispatcher = director->getEventDispatcher();
    auto toBackground = [&](bool background) {
        // Minimising a window can also take its focus; the second event finds the state unchanged
        // and queues nothing.
        if (impl_->inBackground == background) return;
        impl_->inBackground = background;
        director->queueAppEvent(background ? AppEvent::EnterBackground : AppEvent::EnterForeground);
    };
    DesktopTouches& touches = impl_->pointerTouches;
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
            case SDL_QUIT:
                closeRequested_ = true;
                break;
            case SDL_WINDOWEVENT:
                switch (e.window.event) {
                    case SDL_WINDOWEVENT_SIZE_CHANGED: updateViewport(); break;
                    case SDL_WINDOWEVENT_MINIMIZED:
                    case SDL_WINDOWEVENT_FOCUS_LOST:
                        touches.releaseKeys();  // their key-up goes to another window
                        toBackground(true);
                        break;
                    case SDL_WINDOWEVENT_RESTORED:
                    case SDL_WINDOWEVENT_FOCUS_GAINED: toBackground(false); break;
                    default: break;
                }
                break;
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP: {
                const Vec2 p = windowToDesign(static_cast<float>(e.button.x), static_cast<float>(e.button.y));
                // Left unset for other mouse buttons, which leave the case before it is read.
                DesktopTouches::Button button;
                if (e.button.button == SDL_BUTTON_LEFT) button = DesktopTouches::Button::Left;
                else if (e.button.button == SDL_BUTTON_MIDDLE) button = DesktopTouches::Button::Middle;
                else if (e.button.button == SDL_BUTTON_RIGHT) button = DesktopTouches::Button::Right;
                else break;
                if (e.type == SDL_MOUSEBUTTONUP) {
                    touches.buttonUp(button, p);
                    break;
                }
                // SDL's mouse button events carry no modifiers, so the current keyboard state is
                // asked instead.
                const SDL_Keymod mods = SDL_GetModState();
                touches.buttonDown(button, p, (mods & KMOD_SHIFT) != 0, (mods & KMOD_CTRL) != 0);
                break;
            }
            case SDL_MOUSEMOTION:
                touches.motion(windowToDesign(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)));
                break;
            case SDL_KEYDOWN:
            case SDL_KEYUP: {
                const SDL_Keycode sym = e.key.keysym.sym;
                // A release goes to touches even while an edit box has focus, and it is queued as
                // a key event as well. A press is offered as a gesture only when no edit box has
                // focus.
                if (e.type == SDL_KEYUP) {
                    touches.keyUp(sym);
                } else if (!ui::EditBox::getFocused()) {
                    // A held key repeats; a gesture is made once a press.
                    const bool shift = (e.key.keysym.mod & KMOD_SHIFT) != 0;
                    // With no edit box focused, repeats and presses that keyDown accepts stop here
                    // and queue no key event. With one focused this test is skipped, so a held
                    // Backspace keeps sending Pressed.
                    if (e.key.repeat || touches.keyDown(sym, shift, e.key.timestamp)) break;
                }
                KeyEvent key;
                key.kind = e.type == SDL_KEYDOWN ? KeyEvent::Kind::Pressed : KeyEvent::Kind::Released;
                key.key = keyCodeOf(sym);
                dispatcher->queueKeyEvent(key);
                break;
            }
            case SDL_TEXTINPUT: {
                KeyEvent text;
                text.kind = KeyEvent::Kind::Text;
                text.text = e.text.text;
                dispatcher->queueKeyEvent(text);
                break;
            }
            case SDL_MOUSEWHEEL: {
                int mx = 0, my = 0;
                SDL_GetMouseState(&mx, &my);
                dispatcher->queueMouseScroll(e.wheel.preciseX, e.wheel.preciseY,
                                             windowToDesign(static_cast<float>(mx), static_cast<float>(my)));
                break;
            }
            case SDL_FINGERDOWN:
            case SDL_FINGERMOTION:
            case SDL_FINGERUP: {
                auto& fingers = impl_->fingers;
                auto it = std::find(fingers.begin(), fingers.end(), e.tfinger.fingerId);
                if (it == fingers.end()) {
                    // Motion or release of a finger that has no slot is ignored.
                    if (e.type != SDL_FINGERDOWN) break;
                    // Freed slots are used before the list grows. If fingers A and B hold slots 0
                    // and 1 and A lifts, the next finger takes slot 0 while B keeps its id.
                    it = std::find(fingers.begin(), fingers.end(), SDL_FingerID(-1));
                    if (it == fingers.end()) it = fingers.insert(fingers.end(), e.tfinger.fingerId);
                    else *it = e.tfinger.fingerId;
                }
                const int id = DesktopTouches::kFirstFingerId + static_cast<int>(it - fingers.begin());
                int ww = 0, wh = 0;
                SDL_GetWindowSize(impl_->window, &ww, &wh);
                // SDL gives finger positions as fractions of the window, so they are scaled to
                // window units before conversion.
                const Vec2 p = windowToDesign(e.tfinger.x * static_cast<float>(ww), e.tfinger.y * static_cast<float>(wh));
                const TouchPhase phase = e.type == SDL_FINGERDOWN   ? TouchPhase::Began
                                         : e.type == SDL_FINGERUP ? TouchPhase::Ended
                                                                  : TouchPhase::Moved;
                dispatcher->queueTouchEvent(phase, id, p);
                // The slot is marked free rather than erased, because erasing it would shift the
                // ids of the fingers behind it.
                if (e.type == SDL_FINGERUP) *it = SDL_FingerID(-1);
                break;
            }
            default: break;
        }
    }
    if (ui::EditBox::getFocused()) touches.releaseKeys();  // the keys type now
    // Uses the same millisecond clock as the key timestamps given to keyDown. It runs before
    // take() so that changes it makes go out in this call.
    touches.expire(SDL_GetTicks());
    for (const DesktopTouches::Change& c : touches.take()) dispatcher->queueTouchEvent(c.phase, c.id, c.location);
}

void GLView::beginFrame() {
    // A target left over from drawing into a texture would otherwise receive the clear instead of
    // the frame.
    SDL_SetRenderTarget(impl_->sdl, nullptr);
    SDL_RenderSetClipRect(impl_->sdl, nullptr);
    SDL_SetRenderDrawColor(impl_->sdl, 0, 0, 0, 255);
    SDL_RenderClear(impl_->sdl);
}

void GLView::present() {
    // A headless view draws straight into its memory surface, so there is nothing to show.
    if (!headless_) SDL_RenderPresent(impl_->sdl);
}

bool GLView::saveScreenshot(const std::string& path) const {
    const Size frame = getFrameSize();
    const int w = static_cast<int>(frame.width), h = static_cast<int>(frame.height);
    SDL_Surface* shot = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ABGR8888);
    if (!shot) {
        logError("engine", std::string("screenshot: ") + SDL_GetError());
        return false;
    }
    // The PNG is written only if the pixels could be read. Either failure reaches the log line
    // below, and the surface is freed in both cases.
    bool ok = SDL_RenderReadPixels(impl_->sdl, nullptr, SDL_PIXELFORMAT_ABGR8888, shot->pixels, shot->pitch) == 0 &&
              IMG_SavePNG(shot, path.c_str()) == 0;
    if (!ok) logError("engine", "screenshot: cannot write " + path + ": " + SDL_GetError());
    SDL_FreeSurface(shot);
    return ok;
}

Color4B GLView::readPixel(float designX, float designY) const {
    const Size frame = getFrameSize();
    // The pixel that covers the design square [x, x+1) x [y, y+1).
    SDL_Rect r{static_cast<int>(offsetX_ + (designX + 0.5f) * scale_),
               static_cast<int>(frame.height - (offsetY_ + (designY + 0.5f) * scale_)), 1, 1};
    // Points outside the frame read the nearest edge pixel. The frame must be at least one pixel
    // each way, or the clamp bounds would be reversed.
    r.x = std::clamp(r.x, 0, static_cast<int>(frame.width) - 1);
    r.y = std::clamp(r.y, 0, static_cast<int>(frame.height) - 1);
    // Starts at zero, so a read that writes nothing returns transparent black.
    uint8_t px[4] = {0, 0, 0, 0};
    SDL_RenderReadPixels(impl_->sdl, &r, SDL_PIXELFORMAT_ABGR8888, px, 4);
    return {px[0], px[1], px[2], px[3]};
}

}  // namespace engine
