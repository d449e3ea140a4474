#include "game/traffic/stop_crowd.h"

#include <cmath>

#include "engine/physics/box_collider.h"
#include "engine/physics/collider.h"
#include "engine/render/renderer.h"

namespace {
constexpr float kAtDoor = 0.35f;  // metres: close enough to get in
constexpr double kSpread = 1.5;   // seconds from the first person's step to the last one's
}  // namespace

int StopCrowd::waiting() const {
  int n = 0;
  for (const Person& p : people_) n += p.state == State::Waiting;
  return n;
}

int StopCrowd::away() const {
  int n = 0;
  for (const Person& p : people_) n += p.state == State::Away;
  return n;
}

void StopCrowd::onCreate() {
  makeCrowd();
}

void StopCrowd::makeCrowd() {
  if (root_) return;
  // Beside the stop, not under it: the stop switches its children off when the vehicle arrives.
  root_ = &world().createObject(gameObject().name() + " crowd", gameObject().parent());
  spot_ = gameObject().position();
  if (eng::GameObject* s = standAt.get()) {
    spot_ = s->position();
    spot_.y -= s->localScale().y / 2;  // the stand-in's feet
    if (auto* r = s->getComponent<eng::Renderer>()) r->setEnabled(false);
  }
  for (int i = 0; i < std::max(0, boarders); ++i) {
    figures_.push_back(people::WalkerFigure::make(world(), root_, std::uint32_t(i * 2654435761u)));
    Person p;
    // A loose cluster round the spot.
    const float a = float(i) * 2.4f;
    const float r = i == 0 ? 0.f : 0.55f + 0.25f * float(i % 3);
    p.at = spot_ + eng::Vec3(std::cos(a) * r, 0, std::sin(a) * r);
    p.state = alighting ? State::Hidden : State::Waiting;
    figures_.back().place(p.at, eng::Vec3(-std::cos(a), 0, -std::sin(a)));
    figures_.back().root->setActive(!alighting);
    people_.push_back(p);
  }
}

eng::Vec3 StopCrowd::door(eng::Vec3* outward) const {
  const eng::GameObject& v = *vehicle_;
  float length = 11, width = 2.5f;
  if (auto* box = v.getComponent<eng::BoxCollider>()) {
    length = box->size.z;
    width = box->size.x;
  }
  const eng::Vec3 right = v.rotation() * eng::Vec3::right();
  const float side = eng::dot(spot_ - v.position(), right) >= 0 ? 1.f : -1.f;
  if (outward) *outward = right * side;
  eng::Vec3 d = v.position() + right * (side * (width / 2 + 0.3f)) +
                v.rotation() * eng::Vec3(0, 0, length / 2 - 1.8f);
  d.y = spot_.y;
  return d;
}

void StopCrowd::onTriggerEnter(eng::Collider& other) {
  if (started() || !other.gameObject().compareTag("Player")) return;
  vehicle_ = eng::Handle<eng::GameObject>(&other.gameObject());
  time_ = 0;
}

void StopCrowd::onUpdate() {
  if (!started()) return;
  const double dt = world().time().deltaTime();
  time_ += dt;
  eng::Vec3 out;
  const eng::Vec3 at = door(&out);
  for (size_t i = 0; i < people_.size(); ++i) {
    Person& p = people_[i];
    people::WalkerFigure& f = figures_[i];
    // A big group closes up, so the last one still steps off within the stop's seconds.
    const double gap =
        people_.size() > 1 ? std::min(double(stepDelay), kSpread / double(people_.size() - 1)) : 0;
    const bool due = time_ >= delay + gap * double(i);
    if (p.state == State::Waiting && due) p.state = State::Walking;
    if (p.state == State::Hidden && due) {
      // Steps out of the door and heads past the stop's spot, a little apart from the others.
      p.state = State::Leaving;
      p.at = at;
      const eng::Vec3 along = eng::cross(eng::Vec3::up(), out);
      p.target = spot_ + out * (2.5f + 0.6f * float(i % 3)) + along * (float(i) - 1.5f) * 0.9f;
      f.root->setActive(true);
    }
    if (p.state != State::Walking && p.state != State::Leaving) {
      f.walk(0);
      continue;
    }
    const eng::Vec3 goal = p.state == State::Walking ? at : p.target;
    eng::Vec3 to = goal - p.at;
    to.y = 0;
    const float dist = to.length();
    const float step = std::min(dist, walkSpeed * float(dt));
    if (dist > 1e-4f) p.at += to * (step / dist);
    f.walk(step);
    f.place(p.at, to);
    if (dist - step < kAtDoor) {
      if (p.state == State::Walking) {
        p.state = State::Aboard;
        ++aboard_;
        f.root->setActive(false);
      } else {
        p.state = State::Away;
        f.walk(0);
      }
    }
  }
}

void StopCrowd::onDisable() {
  // The stop is over (it hides itself at the handover): whoever was on the way is aboard.
  if (!started()) return;
  for (size_t i = 0; i < people_.size(); ++i) {
    if (people_[i].state != State::Walking && people_[i].state != State::Waiting) continue;
    people_[i].state = State::Aboard;
    ++aboard_;
    figures_[i].root->setActive(false);
  }
}

ENG_COMPONENT(StopCrowd) {
  t.field("boarders", &StopCrowd::boarders);
  t.field("alighting", &StopCrowd::alighting);
  t.field("standAt", &StopCrowd::standAt);
  t.field("delay", &StopCrowd::delay);
  t.field("stepDelay", &StopCrowd::stepDelay);
  t.field("walkSpeed", &StopCrowd::walkSpeed);
  t.check([](const StopCrowd& c, eng::CheckReport& r) {
    if (c.boarders < 0) r.fail("boarders", "cannot be negative");
    if (c.walkSpeed <= 0) r.fail("walkSpeed", "must be above zero");
  });
}
