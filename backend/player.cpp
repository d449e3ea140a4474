/*
 * Runs the game in an SDL window with an OpenGL context: it takes in input, steps the world, draws
 * the result and keeps the measurements and pictures a run asks for. open() has to succeed first;
 * then run() or runInBrowser() repeats frame() between beginRun() and endRun(). A frame handles
 * the events, ticks the world, which reaches draw() through a hook, and swaps the buffers. draw()
 * leaves the UI layout behind for the pointer handlers to hit-test against. A press goes to the
 * overlays first, then the wheel and pedals, then the UI controls.
 */
#include "backend/player.h"

#include <SDL2/SDL.h>

#ifdef __EMSCRIPTEN__
#include <emscripten/emscripten.h>
#endif

#include <algorithm>
#include <cstdio>

#include "backend/audio_output.h"
#include "backend/gl.h"
#include "backend/scene_renderer.h"
#include "backend/screenshot.h"
#include "backend/ui_painter.h"
#include "backend/ui_renderer.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/platform/application.h"
#include "engine/platform/device_facts.h"
#include "engine/platform/display_settings.h"
#include "engine/platform/preference_store.h"
#include "engine/ui/button.h"
#include "engine/ui/scroll_bar.h"
#include "engine/ui/slider.h"
#include "packages/mobileads/mobile_ads.h"

namespace backend {

// What needs the GL context: made after it, destroyed before it.
struct Player::Gl {
  Gl(const Font& font, const PlayerOptions& o)
      : scene(o.assetRoot, !o.keepMeshData), painter(font) {}
  SceneRenderer scene;
  UiPainter painter;
  // Empty pixels mean that frame() captured nothing before a swap; endRun() then reads the front
  // buffer instead.
  RgbaImage lastFrame;
};

namespace {
SDL_Window* sdlWindow(void* w) {
  return static_cast<SDL_Window*>(w);
}

// A drag on a slider or scroll bar sets its value from the pointer's place along it.
void drag(eng::Selectable& control, const UiNode& node, float x, float y) {
  const eng::UiRect& r = node.rect;
  // Taller than wide counts as vertical, a square as horizontal. A slider 200 wide at x = 100 with
  // the pointer at x = 150 gives t = 0.25, so a range of 0 to 10 is set to 2.5; on a vertical
  // scroll bar t = 0.8 sets 0.2. A rect without length gives 0 instead of dividing by zero.
  const bool vertical = r.height > r.width;
  float t = vertical ? (r.height > 0 ? (y - r.y) / r.height : 0)
                     : (r.width > 0 ? (x - r.x) / r.width : 0);
  // A drag goes on after the pointer has left the control, so t can fall outside 0..1; it then
  // holds the end value.
  t = std::clamp(t, 0.0f, 1.0f);
  if (auto* s = dynamic_cast<eng::Slider*>(&control))
    s->setValue(s->minValue + (s->maxValue - s->minValue) * t);
  else if (auto* b = dynamic_cast<eng::ScrollBar*>(&control))
    b->setValue(vertical ? 1 - t : t);  // a vertical bar runs from the top
}
}  // namespace

// The world keeps the draw hook after the player is gone, so the hook holds a weak pointer to
// self_ rather than `this`: once self_ is reset, the lock fails and the hook does nothing.
Player::Player(eng::World& world, PlayerOptions options)
    : world_(world), options_(std::move(options)), self_(std::make_shared<Player*>(this)) {
  std::weak_ptr<Player*> weak = self_;
  world_.addDrawHook([weak] {
    if (auto p = weak.lock()) (*p)->draw();
  });
}

// The order matters: self_ goes first to disarm the draw hook, and gl_ must release its GL objects
// while the context still exists. The video subsystem is quit here only if open() got as far as a
// window; its earlier failures have already quit it.
Player::~Player() {
  self_.reset();
  gamepads_.reset();
  audio_.reset();
  gl_.reset();
  if (context_) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
  if (window_) SDL_DestroyWindow(sdlWindow(window_));
  if (window_ || context_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

// Returns false with `error` set when there is no display, window, context or renderer. A missing
// font, gamepad subsystem or sound output is no failure: the player runs without it.
bool Player::open(std::string& error) {
#ifdef __EMSCRIPTEN__
  // The page's canvas is the display; under node there is none.
  if (!EM_ASM_INT({ return typeof document != 'undefined' ? 1 : 0; })) {
    error = "no display (the browser page has one: docs/web.md)";
    return false;
  }
#else
  if (!SDL_getenv("DISPLAY") && !SDL_getenv("WAYLAND_DISPLAY") && !SDL_getenv("SDL_VIDEODRIVER")) {
    error = "no display (set DISPLAY, or run under xvfb-run)";
    return false;
  }
#endif
  // Without a display SDL falls back to drivers that draw nowhere; a player nobody can see
  // would run forever. They are used only when asked for by name (SDL_VIDEODRIVER). A display
  // server that is busy can refuse a connection for a moment: try a few times before giving up.
  // Fingers are handled as fingers (several at once), not as a mouse SDL makes up from them.
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
  bool opened = false;
  // Up to five attempts with 200 ms between them, so at most 800 ms of waiting. An attempt that
  // ends on a rejected driver quits the subsystem again, which keeps SDL's init count balanced;
  // `error` keeps the last attempt's reason.
  for (int attempt = 0; attempt < 5 && !opened; ++attempt) {
    if (attempt > 0) SDL_Delay(200);
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
      error = std::string("no display: ") + SDL_GetError();
      continue;
    }
    // SDL returns null when no driver is current, and a std::string must not be built from null.
    const std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
    if ((driver == "offscreen" || driver == "dummy" || driver == "evdev") &&
        !SDL_getenv("SDL_VIDEODRIVER")) {
      error = "no display (set DISPLAY, or run under xvfb-run)";
      SDL_QuitSubSystem(SDL_INIT_VIDEO);
      continue;
    }
    opened = true;
  }
  if (!opened) return false;
#ifdef __EMSCRIPTEN__
  // OpenGL ES 3.0: WebGL2.
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
#else
  // SDL reads these attributes when it creates the window and the context, so they have to be set
  // before both.
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
#endif
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  SDL_Window* w =
      SDL_CreateWindow(options_.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                       options_.width, options_.height, SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE);
  if (!w) {
    error = std::string("cannot open a window: ") + SDL_GetError();
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return false;
  }
  window_ = w;
  SDL_GLContext ctx = SDL_GL_CreateContext(w);
  if (!ctx) {
    error = std::string("no OpenGL 3.3 core context: ") + SDL_GetError();
    // window_ is already set, so the destructor destroys the window and quits the video subsystem;
    // quitting it here as well would do so twice.
    return false;
  }
  context_ = ctx;
  // The swap interval belongs to the current context, which SDL_GL_CreateContext has just made
  // current.
  SDL_GL_SetSwapInterval(options_.vsync ? 1 : 0);

  // The font object has to exist before Gl, whose painter is constructed from it, even when
  // loading the file fails.
  font_ = std::make_unique<Font>();
  if (!font_->load(options_.fontPath))
    world_.console().log("player: cannot read the font " + options_.fontPath +
                         "; texts are not drawn");
  try {
    gl_ = std::make_unique<Gl>(*font_, options_);
  } catch (const std::exception& e) {
    error = e.what();
    return false;
  }
  const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
  const char* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
  world_.console().log(std::string("player: OpenGL ") + (version ? version : "?") + " on " +
                       (renderer ? renderer : "?"));
  gamepads_ = std::make_unique<Gamepads>(&world_.console());
  // A null gamepads_ stands for "no gamepads", which frame() and pollEvents() check; audio_ below
  // works the same way.
  if (!gamepads_->open()) gamepads_.reset();
  if (options_.sound) {
    audio_ = std::make_unique<AudioOutput>(world_);
    if (!audio_->open()) audio_.reset();
  }
  int dw = 0, dh = 0;
  screenSize(dw, dh);
  // Gives the game its first screen size; later changes arrive through the window event in
  // pollEvents().
  if (auto* facts = world_.service<eng::DeviceFacts>()) facts->setScreenSize(dw, dh);
  return true;
}

// The size in drawable pixels, not window units, and at least 1 x 1, so that callers never work
// with an empty screen.
void Player::screenSize(int& w, int& h) const {
  SDL_GL_GetDrawableSize(sdlWindow(window_), &w, &h);
  w = std::max(w, 1);
  h = std::max(h, 1);
}

// Runs each frame while followSettings is on, so it compares the stored values with those applied
// last and touches the window only on a change. A window resized by hand therefore keeps its size
// until another setting is chosen.
void Player::applyDisplaySettings() {
#ifdef __EMSCRIPTEN__
  // The page's canvas fills the tab and follows its size; the page goes fullscreen on the first
  // tap (web/shell.html). A stored window size would shrink the canvas.
  return;
#endif
  auto* prefs = world_.service<eng::PreferenceStore>();
  auto* w = static_cast<SDL_Window*>(window_);
  if (!prefs || !w) return;
  using eng::DisplaySettings;
  if (prefs->has(DisplaySettings::fullscreenKey)) {
    const int full = prefs->get(DisplaySettings::fullscreenKey) == 1 ? 1 : 0;
    if (full != appliedFullscreen_) {
      SDL_SetWindowFullscreen(w, full ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
      appliedFullscreen_ = full;
      appliedSize_ = -1;  // back in a window, the chosen size again
    }
  }
  // Comes after the fullscreen step, which may have set appliedSize_ to -1. Leaving fullscreen
  // with size 2 stored thus applies size 2 again in the same call. In fullscreen the size is left
  // pending.
  if (prefs->has(DisplaySettings::windowSizeKey) && appliedFullscreen_ != 1) {
    const int i = prefs->get(DisplaySettings::windowSizeKey);
    // A stored index outside the table is ignored, and the window keeps its size.
    if (i != appliedSize_ && i >= 0 && i < static_cast<int>(DisplaySettings::kWindowSizes.size())) {
      const auto size = DisplaySettings::kWindowSizes[static_cast<size_t>(i)];
      SDL_SetWindowSize(w, size.width, size.height);
      SDL_SetWindowPosition(w, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
      appliedSize_ = i;
    }
  }
}

// Prepares the clocks and the frame limit; false when open() has not succeeded.
bool Player::beginRun() {
  if (!window_ || !gl_) return false;
  run_.freq = static_cast<double>(SDL_GetPerformanceFrequency());
  // The first frame's time step counts from here, so the time spent loading before the run is left
  // out.
  run_.last = SDL_GetPerformanceCounter();
  gl_->lastFrame = {};
  // A flight first lets the scene settle (textures load, the first frames' work is done), then
  // flies its path; only the flown frames are measured.
  if (!options_.flight.empty()) {
    flight_ = std::make_unique<Flight>(options_.flight, options_.flightRoute);
    // A flight replaces any frame limit given in the options: starting at frame 0 the run ends
    // after 20 + 600 = 620 frames.
    options_.frames = framesRun_ + Flight::kWarmUpFrames + Flight::kFrames;
  }
  run_.measuring = flight_ || !options_.frameStats.empty();
  // A negative limit means no limit, so it is raised to 0 before the cast to size_t, where it
  // would become a huge reservation.
  if (run_.measuring) stats_.reserve(static_cast<size_t>(std::max(options_.frames, 0LL)) + 1);
  run_.frameStart = SDL_GetPerformanceCounter();
  return true;
}

// Runs one frame; false ends the run. A quit request made during the tick still lets that frame
// reach the screen, whereas a closed window returns before the tick.
bool Player::frame() {
  if (options_.frames >= 0 && framesRun_ >= options_.frames) return false;
  auto* app = world_.service<eng::Application>();
  auto* facts = world_.service<eng::DeviceFacts>();
  const double freq = run_.freq;
  const Uint64 start = SDL_GetPerformanceCounter();
  pollEvents();
  if (closed_) return false;
  if (options_.followSettings) applyDisplaySettings();
  if (facts && facts->sleepTimeout() != sleepTimeout_) {
    sleepTimeout_ = facts->sleepTimeout();
    if (sleepTimeout_ == eng::DeviceFacts::kNeverSleep)
      SDL_DisableScreenSaver();
    else
      SDL_EnableScreenSaver();
  }
  Uint64 now = SDL_GetPerformanceCounter();
  double dt = static_cast<double>(now - run_.last) / freq;
  run_.last = now;
  // A long stall moves the world on by no more than maxFrameSeconds, and the lower bound keeps the
  // step above zero. std::clamp needs maxFrameSeconds to be at least 1e-4.
  dt = std::clamp(dt, 1e-4, options_.maxFrameSeconds);
  world_.tick(dt);
  if (audio_) audio_->update();
  // After the tick, so a rumble requested during it is played in the same frame.
  if (auto* input = world_.service<eng::Input>(); input && gamepads_) gamepads_->update(*input);
  ++framesRun_;
  const bool quitting = app && app->quitRequested();
  // Has to be known before the swap: the screenshot is read from the back buffer, whose contents
  // are undefined once it has been swapped.
  const bool lastFrame = quitting || (options_.frames >= 0 && framesRun_ >= options_.frames);
  if (lastFrame && !options_.screenshot.empty()) {
    int w = 0, h = 0;
    screenSize(w, h);
    glReadBuffer(GL_BACK);
    gl_->lastFrame = readFramebuffer(w, h);
  }
  // Taken before the swap, so that waiting for the display counts towards the frame time but not
  // the CPU time.
  const Uint64 beforeSwap = SDL_GetPerformanceCounter();
  SDL_GL_SwapWindow(sdlWindow(window_));
  if (run_.measuring) {
    const Uint64 end = SDL_GetPerformanceCounter();
    const DrawStats& d = gl_->scene.stats();
    // framesRun_ has already been raised for this frame, so a flight records frames 21 to 620,
    // which makes 600 samples.
    if (!flight_ || framesRun_ > Flight::kWarmUpFrames)
      stats_.add({static_cast<double>(beforeSwap - start) * 1000.0 / freq,
                  static_cast<double>(end - run_.frameStart) * 1000.0 / freq, d.drawCalls,
                  d.triangles});
    // Moved on in the warm-up frames too; otherwise the first sample would include the whole
    // warm-up.
    run_.frameStart = end;
  }
  return !quitting;
}

// Returns the process exit code: 1 when a requested file cannot be written. The flight's summary
// goes to standard output and errors go to standard error, so a script can read the summary alone.
int Player::endRun() {
  if (flight_) std::printf("%s\n", stats_.summary(flight_->name()).c_str());
  if (!options_.frameStats.empty() && !stats_.write(options_.frameStats)) {
    std::fprintf(stderr, "cityhaul: cannot write the frame statistics %s\n",
                 options_.frameStats.c_str());
    return 1;
  }
  if (!options_.screenshot.empty()) {
    if (gl_->lastFrame.pixels.empty()) {
      // The window was closed: the picture is of the frame shown last.
      int w = 0, h = 0;
      screenSize(w, h);
      glReadBuffer(GL_FRONT);
      gl_->lastFrame = readFramebuffer(w, h);
    }
    if (!writePng(options_.screenshot, gl_->lastFrame)) {
      std::fprintf(stderr, "cityhaul: cannot write the screenshot %s\n",
                   options_.screenshot.c_str());
      return 1;
    }
  }
  return 0;
}

int Player::run() {
  if (!beginRun()) return 1;
  while (frame()) {
  }
  return endRun();
}

#ifdef __EMSCRIPTEN__
// The callback keeps a plain pointer to this player, which must therefore stay alive until the
// loop is cancelled.
void Player::runInBrowser() {
  if (!beginRun()) return;
  // The browser calls back once per display refresh; the page's code must return to it between
  // frames, so the loop's body runs from the callback and this function returns at once.
  emscripten_set_main_loop_arg(
      [](void* p) {
        auto* self = static_cast<Player*>(p);
        if (!self->frame()) {
          // Cancelled before endRun(), so no further callback runs a frame of the finished run.
          emscripten_cancel_main_loop();
          self->endRun();
          // A page cannot close itself: it says that the game has ended (web/shell.html).
          EM_ASM({
            if (Module['onGameEnded']) Module['onGameEnded']();
          });
        }
      },
      this, 0, 0);
}
#endif

void Player::pollEvents() {
  auto* input = world_.service<eng::Input>();
  int w = 0, h = 0;
  screenSize(w, h);
  // Mouse coordinates are in window units; the drawable may be larger (high density screens).
  int ww = 1, wh = 1;
  SDL_GetWindowSize(sdlWindow(window_), &ww, &wh);
  const float sx = static_cast<float>(w) / static_cast<float>(std::max(ww, 1));
  const float sy = static_cast<float>(h) / static_cast<float>(std::max(wh, 1));
  // Scales to drawable pixels and turns Y up. With an 800 x 600 window on a 1600 x 1200 drawable,
  // the mouse at (100, 50) becomes (200, 1100).
  auto pointer = [&](int x, int y) {
    return eng::Vec3{static_cast<float>(x) * sx, static_cast<float>(h) - static_cast<float>(y) * sy,
                     0};
  };
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    switch (e.type) {
      case SDL_QUIT:
        closed_ = true;
        break;
      case SDL_WINDOWEVENT:
        if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
          screenSize(w, h);
          if (auto* facts = world_.service<eng::DeviceFacts>()) facts->setScreenSize(w, h);
        } else if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST && input) {
          // Keys and buttons let go while another window has the focus send no release here, so
          // everything held is dropped now; otherwise the vehicle would go on driving.
          driving_.releaseAll(*input);
          pointers_.releaseAll();
          primary_ = kNoPointer;
          pressed_.reset();
          input->clear();
        }
        break;
      case SDL_MOUSEMOTION:
        // Mouse events that SDL makes up from touches are skipped, since the same finger already
        // arrives as a finger event.
        if (e.motion.which != SDL_TOUCH_MOUSEID) {
          eng::Vec3 p = pointer(e.motion.x, e.motion.y);
          pointerMove(PointerRouter::kMouse, p.x, p.y);
        }
        break;
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP:
        if (e.button.button == SDL_BUTTON_LEFT && e.button.which != SDL_TOUCH_MOUSEID) {
          eng::Vec3 p = pointer(e.button.x, e.button.y);
          if (e.type == SDL_MOUSEBUTTONDOWN)
            pointerDown(PointerRouter::kMouse, p.x, p.y);
          else
            pointerUp(PointerRouter::kMouse, p.x, p.y);
        }
        break;
      case SDL_FINGERDOWN:
      case SDL_FINGERMOTION:
      case SDL_FINGERUP: {
        // Finger places are 0..1 across the window, from its top.
        const float x = e.tfinger.x * static_cast<float>(w);
        const float y = static_cast<float>(h) - e.tfinger.y * static_cast<float>(h);
        const long long id = static_cast<long long>(e.tfinger.fingerId);
        if (e.type == SDL_FINGERDOWN)
          pointerDown(id, x, y);
        else if (e.type == SDL_FINGERMOTION)
          pointerMove(id, x, y);
        else
          pointerUp(id, x, y);
        break;
      }
      case SDL_KEYDOWN:
      case SDL_KEYUP:
        // Auto-repeat is dropped: a held F1 would flicker the help, and a held Escape would open
        // the quit question and then confirm it.
        if (e.key.repeat == 0) keyEvent(keyName(e.key.keysym.sym), e.type == SDL_KEYDOWN);
        break;
      default:
        if (gamepads_ && input) gamepads_->event(e, *input);
        break;
    }
  }
}

// Builds the overlays from the current state, for drawing and for clicks alike. Later ones lie on
// top: ads, then the help, then the quit question.
Overlay Player::overlays(float w, float h) {
  Overlay o;
  if (auto* ads = world_.service<mobileads::MobileAds>()) o = adOverlay(ads->simulation(), w, h);
  if (showingHelp_) o.append(controlsHelp([this] { showingHelp_ = false; }, w, h));
  if (confirmingQuit_) {
    auto* app = world_.service<eng::Application>();
    o.append(quitConfirmation(
        [this, app] {
          confirmingQuit_ = false;
          if (app)
            app->quit();
          else
            closed_ = true;
        },
        [this] { confirmingQuit_ = false; }, w, h));
  }
  return o;
}

// Each stage that takes the pointer ends the handling, so a click on an overlay does not also
// press the control beneath it.
void Player::pointerDown(long long id, float x, float y) {
  auto* input = world_.service<eng::Input>();
  if (id == PointerRouter::kMouse && input) input->movePointer({x, y, 0});
  int w = 0, h = 0;
  screenSize(w, h);
  // The overlays come first; a modal one keeps the click from the game.
  bool taken = false;
  world_.guard("player: overlay",
               [&] { taken = overlays(static_cast<float>(w), static_cast<float>(h)).click(x, y); });
  if (taken) return;
  // A wheel or pedal holds on to its pointer; it presses no button and drags nothing else.
  bool routed = false;
  world_.guard("player: pointer", [&] { routed = pointers_.down(id, x, y, layout_); });
  if (routed || primary_ != kNoPointer) return;  // one pointer at a time presses buttons
  primary_ = id;
  if (input) {
    input->movePointer({x, y, 0});
    input->pressPrimary();
  }
  // Remembered until the release: a button acts only then, while a slider or scroll bar jumps to
  // the pointer at once.
  eng::Selectable* control = layout_.controlAt(x, y);
  pressed_ = control;
  if (control && !dynamic_cast<eng::Button*>(control))
    if (const UiNode* n = layout_.find(&control->gameObject()))
      world_.guard("player: drag", [&] { drag(*control, *n, x, y); });
}

void Player::pointerMove(long long id, float x, float y) {
  auto* input = world_.service<eng::Input>();
  if (id == PointerRouter::kMouse && input) input->movePointer({x, y, 0});  // hover, too
  bool routed = false;
  world_.guard("player: pointer", [&] { routed = pointers_.move(id, x, y, layout_); });
  if (routed || id != primary_) return;
  if (input) input->movePointer({x, y, 0});
  // The control comes from the press, not from what lies under the pointer now, so a slider keeps
  // following a pointer that has slid off it.
  if (auto* c = dynamic_cast<eng::Selectable*>(pressed_.get()))
    if (const UiNode* n = layout_.find(&c->gameObject()))
      world_.guard("player: drag", [&] { drag(*c, *n, x, y); });
}

void Player::pointerUp(long long id, float x, float y) {
  bool routed = false;
  world_.guard("player: pointer", [&] { routed = pointers_.up(id); });
  // A press taken by an overlay never became the primary pointer, so its release ends here.
  if (routed || id != primary_) return;
  primary_ = kNoPointer;
  if (auto* input = world_.service<eng::Input>()) {
    input->movePointer({x, y, 0});
    if (input->primaryHeld()) input->releasePrimary();
  }
  eng::Component* was = pressed_.get();
  // Cleared before the button's action runs, so the action finds no press still pending. Sliding
  // off the button before letting go cancels the click.
  pressed_.reset();
  // A button is pressed by a click that goes down and up on it.
  if (auto* button = dynamic_cast<eng::Button*>(was); button && layout_.controlAt(x, y) == button) {
    if (audio_) audio_->click();
    button->press();
  }
}

void Player::keyEvent(const std::string& name, bool down) {
  auto* input = world_.service<eng::Input>();
  if (name.empty()) return;
  if (input) {
    if (down)
      input->pressKey(name);
    else
      input->releaseKey(name);
    // A driving key is also passed on as a named key above, so scripts can read it either way.
    driving_.key(name, down, *input);
  }
  if (!down) return;
  // With the help open, Escape first closes it, a second press asks whether to quit, and a third
  // confirms.
  if (name == "f1") {
    showingHelp_ = !showingHelp_;
  } else if (name == "escape" && showingHelp_ && !confirmingQuit_) {
    showingHelp_ = false;
  } else if (name == "escape") {
    if (confirmingQuit_) {
      confirmingQuit_ = false;
      if (auto* app = world_.service<eng::Application>())
        app->quit();
      else
        closed_ = true;
    } else {
      confirmingQuit_ = true;
    }
  } else if (confirmingQuit_ && (name == "return" || name == "keypad enter")) {
    if (auto* app = world_.service<eng::Application>()) app->quit();
    confirmingQuit_ = false;
  }
}

// Called by the world through the hook during the tick. The scene is drawn first, then the game's
// UI, then the overlays, each over the one before.
void Player::draw() {
  if (!gl_) return;
  int w = 0, h = 0;
  screenSize(w, h);
  if (flight_) {
    // The route is read again once the level has settled.
    if (flight_->path().empty() || framesRun_ == Flight::kWarmUpFrames) flight_->begin(world_);
    // framesRun_ is raised only after the tick, so here it counts finished frames: the camera
    // stays at flight frame 0 until framesRun_ is 20, and at 619, the last frame, it is at 599.
    flight_->place(world_, std::max(0LL, framesRun_ - Flight::kWarmUpFrames));
  }
  gl_->scene.draw(world_, w, h);
  // Kept in the member because presses, drags and releases are matched against the layout last
  // drawn, which is what the user was looking at.
  layout_ = layoutUi(world_, static_cast<float>(w), static_cast<float>(h));
  UiPainter& painter = gl_->painter;
  painter.begin(w, h);
  eng::Vec3 pointer;
  if (auto* input = world_.service<eng::Input>()) pointer = input->pointerPosition();
  const eng::Selectable* hovered = layout_.controlAt(pointer.x, pointer.y);
  drawUi(painter, layout_, hovered, dynamic_cast<eng::Selectable*>(pressed_.get()));
  drawOverlay(painter, overlays(static_cast<float>(w), static_cast<float>(h)), pointer.x,
              pointer.y);
  painter.flush();
}

}  // namespace backend
