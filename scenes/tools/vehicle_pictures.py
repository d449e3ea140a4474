#!/usr/bin/env python3
"""Writes the picture scenes of docs/screenshots/vehicles: each vehicle of the level scene on a
downtown street of the city, once from its left front (the driver's side, over the road) and once from the driver's seat (the
inside camera's place and heading, through the glass), and the cargo rig with the trailer on its
kingpin.

A picture scene is the level scene's city and sun, one camera, and the vehicle's drawn parts
(its Renderers and their objects, as scenes/level.json has them: the wheels at rest, the needles
at zero). Usage:

    python3 scenes/tools/vehicle_pictures.py OUT_DIR
    for f in OUT_DIR/*.json; do
      cityhaul play --scene "$f" --frames 120 --no-vsync --mute --width 960 --height 540 \\
        --data-dir "$(mktemp -d)" --screenshot "docs/screenshots/vehicles/$(basename "$f" .json).png"
    done
"""
import json
import math
import os
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
LEVEL = os.path.join(ROOT, "scenes", "level.json")

# The vehicles by picture name: their object in the level scene and their wheel radius (the
# origin stands that far above the ground, less the wheels' rest height under it).
VEHICLES = [("city-bus", "bus1", 0.5), ("coach", "bus2", 0.5), ("double-decker", "bus3", 0.5),
            ("oil-tanker", "truck1", 0.55), ("heavy-tanker", "truck2", 0.55),
            ("depot-truck", "Depot truck", 0.48), ("cargo-rig", "Cargo rig", 0.55)]
REST_HUB = 0.3 - 0.45 / 2  # as make_level_scene.py puts the wheels
ROAD = 0.03                # the road's surface above the city's zero
# Where they stand: the eastbound lane of the downtown street at Start Downtown, facing east.
AT, HEADING = (-238.0, -64.88), 90.0
# The trailer's kingpin and the tractor's fifth wheel (packages/vehicle/presets.cpp).
KINGPIN_Z, FIFTH_WHEEL_Z = 4.5, -1.2
# Parts that are not drawn on the street.
LEFT_OUT = {"Riders", "Door controls", "Inside Camera"}


def load(path):
    with open(path) as f:
        return json.loads("".join(line for line in f if not line.lstrip().startswith("//")))


def drawn(o):
    """A copy of `o` with only its Renderers, and of its children those that draw something."""
    out = {"name": o["name"]}
    if "transform" in o:
        out["transform"] = o["transform"]
    out["components"] = [c for c in o.get("components", []) if c["type"] == "Renderer"]
    kids = [drawn(c) for c in o.get("children", []) if c["name"] not in LEFT_OUT and c.get("active", True)]
    kids = [k for k in kids if k["components"] or k.get("children")]
    if kids:
        out["children"] = kids
    return out


def ahead(h):
    r = math.radians(h)
    return (math.sin(r), math.cos(r))


def to_world(local, at, y, h):
    """A point of a vehicle's frame (x right, y up, z forward) in the world."""
    f = ahead(h)
    right = (f[1], -f[0])
    return [at[0] + right[0] * local[0] + f[0] * local[2], y + local[1], at[1] + right[1] * local[0] + f[1] * local[2]]


def look(from_, to):
    d = [to[i] - from_[i] for i in range(3)]
    yaw = math.degrees(math.atan2(d[0], d[2]))
    pitch = -math.degrees(math.atan2(d[1], math.hypot(d[0], d[2])))
    return [round(pitch, 2), round(yaw, 2), 0]


def camera(position, rotation):
    return {"name": "Picture camera", "tag": "MainCamera", "transform": {"position": [round(v, 3) for v in position], "rotation": rotation},
            "components": [{"type": "Camera"}]}


def main():
    out_dir = sys.argv[1] if len(sys.argv) > 1 else "vehicle_pictures"
    os.makedirs(out_dir, exist_ok=True)
    level = load(LEVEL)
    roots = {o["name"]: o for o in level["objects"]}
    vehicles = {v["name"]: v for v in roots["Vehicles"]["children"]}
    trailer = next(c for c in next(l for l in roots["CargoLevels"]["children"] if l["name"] == "C1")["children"] if c["name"] == "Trailer")
    for picture, name, radius in VEHICLES:
        v = vehicles[name]
        y = ROAD + radius - REST_HUB
        body = drawn(v)
        body["transform"] = {"position": [AT[0], round(y, 3), AT[1]], "rotation": [0, HEADING, 0]}
        parts = [body]
        size = next(c for c in v["components"] if c["type"] == "BoxCollider")["fields"]["size"]
        half = size[2] / 2
        focus = [0, 1.6, 0]
        if name == "Cargo rig":
            # The trailer on the fifth wheel, heading as the tractor does.
            behind = FIFTH_WHEEL_Z - KINGPIN_Z
            pulled = drawn(trailer)
            pulled["transform"] = {"position": [round(v_, 3) for v_ in to_world([0, 0, behind], AT, y, HEADING)], "rotation": [0, HEADING, 0]}
            pulled["children"] = [c for c in pulled.get("children", []) if c["name"] != "Coupling point"]
            parts.append(pulled)
            half, focus = 9.5, [0, 1.8, -4.5]
        eye = to_world([-(half * 0.45 + 3.5), 2.6, half * 0.8 + 5], AT, y, HEADING)
        outside = camera(eye, look(eye, to_world(focus, AT, y, HEADING)))
        seat = next(c for c in v["children"] if c["name"] == "Inside Camera")["transform"]
        pitch = seat.get("rotation", [0, 0, 0])[0]
        cockpit = camera(to_world(seat["position"], AT, y, HEADING), [pitch, HEADING, 0])
        for suffix, cam in (("", outside), ("-cockpit", cockpit)):
            scene = {"description": f"Picture of {name} ({picture}{suffix}), written by scenes/tools/vehicle_pictures.py",
                     "objects": [roots["City"], roots["Sun"], cam] + parts}
            with open(os.path.join(out_dir, f"{picture}{suffix}.json"), "w") as f:
                json.dump(scene, f, indent=1)
                f.write("\n")


if __name__ == "__main__":
    main()
