// The player's input as the game reads it: the pointer, keys, named axes and the vehicle
// controls. The windowed backend feeds it from the mouse, keyboard and gamepad; on-screen
// controls and play-test scripts feed it too.
//
// The vehicle controls come from several sources at once (keyboard, gamepad, on-screen touch
// controls, scripts): each source keeps its own values and the vehicle reads them together, so
// letting go of a key never cancels a pedal a finger still holds. Throttle and steering are the
// sum of the sources (within -1..1), the brake the strongest one, the handbrake any.
//
// "Went down" and "went up" flags, and the pointer's movement, are per frame: what is fed
// before or during a frame is seen by that frame's callbacks and cleared when the frame ends
// (an end-of-frame hook of the world; endFrame() does the same by hand). Held states last until
// released.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

#include "engine/core/math.h"

namespace eng {

class World;

// Who sets a share of the vehicle controls. Direct: scripts, the autopilot and setThrottle() and
// friends.
enum class ControlSource { Direct = 0, Keyboard, Gamepad, Touch };

struct VehicleControls {
  float throttle = 0;  // -1 (reverse) .. 1
  float steering = 0;  // -1 (left) .. 1 (right)
  float brake = 0;     // 0 .. 1
  bool handbrake = false;
  bool operator==(const VehicleControls&) const = default;
};

// Adds `c` to `into` the way sources add up: throttle and steering summed (the sum is not
// clamped here), the stronger brake, either handbrake.
void addControls(VehicleControls& into, const VehicleControls& c);

class Input {
 public:
  // Clears the per-frame flags at the end of each of `world`'s frames.
  explicit Input(World& world);
  // Without a world: the owner calls endFrame() itself.
  Input() = default;
  Input(const Input&) = delete;
  Input& operator=(const Input&) = delete;

  // ---- pointer (screen pixels, origin at the lower left) ----
  Vec3 pointerPosition() const { return pointer_; }
  // Moves the pointer; the horizontal and vertical movement add up over the frame.
  void movePointer(Vec3 position);
  // The pointer's movement this frame, in pixels.
  float pointerDeltaX() const { return deltaX_; }
  float pointerDeltaY() const { return deltaY_; }
  void pressPrimary();
  void releasePrimary();
  bool primaryDown() const { return primaryDown_; }  // went down this frame
  bool primaryHeld() const { return primaryHeld_; }
  bool primaryUp() const { return primaryUp_; }  // went up this frame

  // ---- keys, by name ("space", "w", "left", ...) ----
  void pressKey(std::string_view key);
  void releaseKey(std::string_view key);
  bool keyDown(std::string_view key) const { return has(keysDown_, key); }
  bool keyHeld(std::string_view key) const { return has(keysHeld_, key); }
  bool keyUp(std::string_view key) const { return has(keysUp_, key); }

  // ---- named axes, -1..1 ("Horizontal", "Vertical"; "Mouse X" is the pointer's movement) ----
  float axis(std::string_view name) const;
  void setAxis(std::string_view name, float value);

  // ---- vehicle controls: every source together ----
  float throttle() const { return combined_.throttle; }  // -1 (reverse) .. 1
  float steering() const { return combined_.steering; }  // -1 (left) .. 1 (right)
  float brake() const { return combined_.brake; }        // 0 .. 1 (negative values read as 0)
  bool handbrake() const { return combined_.handbrake; }
  // The Direct source's share.
  void setThrottle(float v);
  void setSteering(float v);
  void setBrake(float v);
  void setHandbrake(bool on);
  // One source's share (values are brought into range).
  void setControls(ControlSource source, VehicleControls controls);
  const VehicleControls& controls(ControlSource source) const {
    return sources_[static_cast<int>(source)];
  }

  // ---- rumble of the player's gamepad ----
  // Asks for a rumble of `strength` (0..1) for `seconds`; the strongest request since the
  // backend last took one wins.
  void requestRumble(float strength, float seconds);
  // The pending request, if any, and clears it (the backend, once per frame).
  bool takeRumble(float& strength, float& seconds);

  // Clears the per-frame flags and movement.
  void endFrame();
  // Releases everything (focus lost, scene reset).
  void clear();

  // The axis value of a pointer movement in pixels ("Mouse X" sensitivity).
  static constexpr float kPointerAxisPerPixel = 0.1f;

 private:
  struct Hash {
    using is_transparent = void;
    size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
  };
  using KeySet = std::unordered_set<std::string, Hash, std::equal_to<>>;
  static bool has(const KeySet& s, std::string_view k) { return s.find(k) != s.end(); }
  static float clampAxis(float v) { return std::isnan(v) ? 0.0f : clampf(v, -1, 1); }

  Vec3 pointer_;
  bool pointerKnown_ = false;
  float deltaX_ = 0, deltaY_ = 0;
  bool primaryDown_ = false, primaryHeld_ = false, primaryUp_ = false;
  KeySet keysDown_, keysHeld_, keysUp_;
  std::unordered_map<std::string, float, Hash, std::equal_to<>> axes_;
  void combine();
  // Changes one of the Direct source's values.
  template <class M>
  void setDirect(M VehicleControls::*field, M value) {
    VehicleControls c = controls(ControlSource::Direct);
    c.*field = value;
    setControls(ControlSource::Direct, c);
  }
  static constexpr int kSources = 4;
  VehicleControls sources_[kSources];
  VehicleControls combined_;
  float rumbleStrength_ = 0, rumbleSeconds_ = 0;
  // Lets the world's hook notice that this service is gone.
  std::shared_ptr<Input*> self_ = std::make_shared<Input*>(this);
};

}  // namespace eng
