#!/usr/bin/env python3
"""Writes scenes/level.json, the level scene every mode plays in.

The level scene holds fifteen passenger routes (a stop, then an end point further down the
road), fifteen tanker routes (an end point), five cargo levels (a trailer to couple) and five free
drives (an end point, no countdown), the bus fleet and the truck fleet in the vehicle
screens' order, the opening cut-scene of the tankers' first level, the driving camera, and the
level's panels (success with the level reward, failure, pause) with their loading screens.
Routes are generated so that each level is a little longer than the one before; edit the
tables below and run this script again (it rewrites the file). The colours of the materials it
names are in scenes/materials.json; `cityhaul play --level MODE:LEVEL` shows a level at once.
"""
import json
import os

LEVELS = 15
BUSES = ["bus1", "bus2", "bus3"]  # fleet order of the bus screen
TRUCKS = ["truck1", "truck2"]     # fleet order of the truck screen
MODELS = {"bus1": "city bus", "bus2": "coach", "bus3": "double-decker",
          "truck1": "oil tanker", "truck2": "heavy tanker", "Depot truck": "depot truck"}
MENU_INDEX, LEVEL_INDEX = 1, 2    # build indices


def obj(name, active=True, tag=None, pos=None, rot=None, scale=None, comps=None, children=None):
    o = {"name": name}
    if tag:
        o["tag"] = tag
    if not active:
        o["active"] = False
    t = {}
    if pos is not None:
        t["position"] = pos
    if rot is not None:
        t["rotation"] = rot
    if scale is not None:
        t["scale"] = scale
    if t:
        o["transform"] = t
    if comps:
        o["components"] = comps
    if children:
        o["children"] = children
    return o


def comp(type_, enabled=True, **fields):
    c = {"type": type_}
    if not enabled:
        c["enabled"] = False
    if fields:
        c["fields"] = fields
    return c


def rect(anchor, offset, size):
    return comp("RectPlacement", anchorMin=[anchor[0], anchor[1], 0], anchorMax=[anchor[0], anchor[1], 0],
                offset=[offset[0], offset[1], 0], size=[size[0], size[1], 0])


def box(name, pos, size, color, tag=None, trigger=False, active=True, extra=None, children=None):
    # A box `size` big: the object is scaled to it, so the unit cube mesh and the unit collider both
    # take that size.
    comps = [comp("BoxCollider", isTrigger=True, size=[1, 1, 1]) if trigger else comp("BoxCollider", size=[1, 1, 1]),
             comp("Renderer", materials=[color])]
    return obj(name, active=active, tag=tag, pos=pos, scale=list(size), comps=comps + (extra or []), children=children)


def marker(name, pos, color, size=(6, 0.2, 6), active=True, extra=None, children=None):
    # A trigger volume 4 m tall with a flat painted marker on the road. The object is scaled to the
    # paint, so the collider's height is given in the paint's units.
    return obj(name, active=active, pos=pos, scale=list(size),
               comps=[comp("BoxCollider", isTrigger=True, size=[1, 4 / size[1], 1]),
                      comp("Renderer", mesh="cube", materials=[color])] + (extra or []),
               children=children)


def unscaled(parent_size, pos, scale):
    # Position and scale of a child, given in metres, under a parent scaled to `parent_size`.
    return ([p / s for p, s in zip(pos, parent_size)], [c / s for c, s in zip(scale, parent_size)])


def button(name, label, bindings, anchor, offset, size=(320, 90), extra=None):
    return obj(name, comps=[rect(anchor, offset, size), comp("Image", color={"r": 0.15, "g": 0.45, "b": 0.85, "a": 1}),
                            comp("Button", onClick=bindings)] + (extra or []),
               children=[obj("Label", comps=[rect((0.5, 0.5), (0, 0), size), comp("Text", text=label, fontSize=34,
                                                                                  color={"r": 1, "g": 1, "b": 1, "a": 1})])])


def call(target, component, operation, argument=None):
    b = {"target": target, "component": component, "operation": operation}
    if argument is not None:
        b["argument"] = str(argument)
    return b


def label(name, text, anchor, offset, size=(400, 60), font=36, extra=None, active=True):
    return obj(name, active=active, comps=[rect(anchor, offset, size), comp("Text", text=text, fontSize=font,
                                                                            color={"r": 1, "g": 1, "b": 1, "a": 1})] + (extra or []))


def loading(name, scene):
    return obj(name, active=False, comps=[rect((0.5, 0.5), (0, 0), (1920, 1080)),
                                          comp("Image", color={"r": 0.05, "g": 0.05, "b": 0.08, "a": 1}),
                                          comp("loading_with_scene", scene_number=scene, fillcounter=f"Canvas/{name}/percent",
                                               slider_=f"Canvas/{name}/bar", load_scene=True)],
               children=[label("Title", "Loading...", (0.5, 0.5), (0, 80)),
                         obj("bar", comps=[rect((0.5, 0.5), (0, 0), (800, 30)),
                                           comp("Image", fillAmount=0, color={"r": 0.2, "g": 0.8, "b": 0.3, "a": 1})]),
                         label("percent", "0%", (0.5, 0.5), (0, -60))])


# The fleet models' bodies and wheels, as packages/vehicle/presets.cpp tunes them: (body size,
# body centre's height, axles ahead of the origin, half track, wheel radius); the driver's eye
# (height, distance behind the front) and the passenger doors' distances ahead of the origin,
# as packages/vehicle/vehicle_models.cpp places them. A test holds the scene to these.
MODEL_DIMS = {
    "city bus": ([2.55, 2.9, 12], 1.7, [3.5, -2.4], 1.05, 0.5),
    "coach": ([2.55, 3.3, 12.5], 1.9, [3.5, -2.3, -3.5], 1.05, 0.5),
    "double-decker": ([2.55, 4.3, 11], 2.4, [3.0, -2.7], 1.05, 0.5),
    "oil tanker": ([2.5, 3.0, 12], 1.7, [3.6, -1.6, -2.9], 1.05, 0.55),
    "heavy tanker": ([2.5, 3.0, 12], 1.7, [3.6, -1.6, -2.9], 1.05, 0.55),
    "depot truck": ([2.4, 2.8, 8], 1.6, [2.6, -2.0], 0.95, 0.48),
}
MODEL_INSIDE = {
    "city bus": (2.15, 1.05, [6 - 0.85, -0.35]),
    "coach": (2.35, 1.2, [6.25 - 1.0]),
    "double-decker": (2.05, 1.0, [5.5 - 0.85, -0.5]),
    "oil tanker": (2.45, 0.95, []),
    "heavy tanker": (2.45, 0.95, []),
    "depot truck": (2.25, 0.95, []),
}
ACCENTS = {"bus1": "bus1 accent", "bus2": "bus2 accent", "bus3": "bus3 accent",
           "truck1": "truck1 accent", "truck2": "truck2 accent", "Depot truck": "depot accent"}
REST_HUB = 0.3 - 0.45 / 2  # the controller's mount height less half the suspension travel
GEARS = 6


def wheels(axles, half_track, radius):
    # One per wheel, left then right of each axle, front first, as the controller numbers them.
    hubs = [(side * half_track, z) for z in axles for side in (-1, 1)]
    r = radius / 0.5
    return [obj(f"Wheel {i + 1}", pos=[x, REST_HUB, z], scale=[r, r, r],
                comps=[comp("Renderer", mesh="vehicle wheel", materials=["tyre", "rim", "wheel nut"])])
            for i, (x, z) in enumerate(hubs)]


def lamps(model, head=True):
    parts = [("Brake lights", "brake lights", "brake light off"), ("Reverse lights", "reverse lights", "reverse light off"),
             ("Indicators left", "indicators left", "indicator off"), ("Indicators right", "indicators right", "indicator off")]
    if head:
        parts.insert(0, ("Headlights", "headlights", "headlight on"))
    return [obj(n, comps=[comp("Renderer", mesh=f"{model} {mesh}", materials=[mat], castShadows=False)]) for n, mesh, mat in parts]


def cockpit(model, eye):
    # Dashboard and windscreen frame, the steering wheel (tilted towards the driver), the speed and
    # rev dials' needles and a row of gear lamps, all in front of the inside camera.
    x, y, z = eye
    dial = [x - 0.11, y - 0.42, z + 0.78 - 0.012]
    gears = [obj(f"Gear {g}", pos=[x - 0.2 + 0.06 * i, y - 0.56, z + 0.8], scale=[0.04, 0.03, 0.01],
                 comps=[comp("Renderer", mesh="cube", materials=["gear lamp off"], castShadows=False)])
             for i, g in enumerate(["R"] + [str(n + 1) for n in range(GEARS)])]
    return obj("Cockpit", comps=[comp("Renderer", mesh=f"{model} cockpit", materials=["dashboard", "cockpit trim", "dial face"])],
               children=[obj("Steering wheel", pos=[x, y - 0.5, z + 0.55], rot=[50, 0, 0],
                             comps=[comp("Renderer", mesh="steering wheel", materials=["cockpit trim"])]),
                         obj("Speed needle", pos=dial, comps=[comp("Renderer", mesh="gauge needle", materials=["needle"])]),
                         obj("Rev needle", pos=[dial[0] + 0.22, dial[1], dial[2]],
                             comps=[comp("Renderer", mesh="gauge needle", materials=["needle"])])] + gears)


def vehicle(name, truck):
    model = MODELS[name]
    size, lift, axles, half_track, radius = MODEL_DIMS[model]
    eye_y, eye_back, door_z = MODEL_INSIDE[model]
    eye = [-size[0] / 2 + 0.75, eye_y, size[2] / 2 - eye_back]
    riders = [obj(f"R{i + 1}", active=False, pos=[0, 1.2, 3 - 0.4 * i]) for i in range(LEVELS)]
    body = [comp("RigidBody", mass=12000 if truck else 9000, angularDrag=0.1),
            comp("BoxCollider", size=size, center=[0, lift, 0]),
            # Wheels, drivetrain and mass come from the fleet model (packages/vehicle/presets.cpp).
            comp("CarController", model=model),
            comp("VehicleLook", model=model),
            comp("AudioSource", clip="crash", playOnAwake=False),
            comp("collision_manager", rccCanvas="Canvas/Driving controls", looseSound=f"Vehicles/{name}",
                 pickedObjects=[f"Vehicles/{name}/Riders/R{i + 1}" for i in range(LEVELS)]),
            comp("Camera_Manager", player_Cameras=["Camera rig", f"Vehicles/{name}/Inside Camera"])]
    # The trucks share the truck screen's material: the livery the shop shows is the one they wear.
    paint = "truck_body" if truck else f"{name} body"
    # The body's mesh in its four slots (paint, accent, trim, metal), its glass (three slots: the
    # inside camera makes the windscreen and the driver's windows see-through), lamps and doors.
    shell = [obj("Body", comps=[comp("Renderer", mesh=f"{model} body", materials=[paint, ACCENTS[name], "vehicle trim", "vehicle metal"])]),
             obj("Glass", tag="Glass", comps=[comp("Renderer", mesh=f"{model} glass", materials=["glass"] * 3)])]
    doors = [obj(f"Door {i + 1}", pos=[size[0] / 2 + 0.04, lift - 0.15, z],
                 comps=[comp("Renderer", mesh=f"{model} door", materials=["vehicle trim", "glass"])]) for i, z in enumerate(door_z)]
    return obj(name, active=False, tag="Player", comps=body, children=shell + lamps(model) + doors + [
        obj("Inside Camera", pos=eye, comps=[comp("Camera", enabled=False)]),
        cockpit(model, eye),
        obj("Riders", children=riders)] + wheels(axles, half_track, radius))


def passenger_level(k):
    stop_z = 45 + 8 * k
    end_z = stop_z + 50 + 6 * k
    side = -1 if k % 2 else 1
    base = f"Levels/L{k + 1}"
    sign_pos, sign_scale = unscaled((6, 0.2, 6), [4 * side, 1.5, 0], [0.3, 1.5, 0.3])
    return obj(f"L{k + 1}", active=False, children=[
        marker("Stop", [0, 0.1, stop_z], "stop marker",
               extra=[comp("pick_drop_point", StandPasengers=f"{base}/Waiting", currentpoint=f"{base}/Stop",
                           nextpoint=f"{base}/End Point", drop_=True)],
               children=[obj("Sign", pos=sign_pos, scale=sign_scale,
                             comps=[comp("Renderer", mesh="cylinder", materials=["sign"])])]),
        obj("Waiting", active=False, pos=[5 * side, 0.9, stop_z], scale=[0.6, 1.8, 0.6],
            comps=[comp("Renderer", mesh="capsule", materials=["passenger"])]),
        marker("End Point", [0, 0.1, end_z], "end marker", active=False,
               extra=[comp("end_point", pasngerdrop=f"{base}/Dropped")]),
        obj("Dropped", active=False, pos=[5 * side, 0.9, end_z], scale=[0.6, 1.8, 0.6],
            comps=[comp("Renderer", mesh="capsule", materials=["passenger"])]),
        box("Bay", [-14 * side, 0.5, stop_z - 20], [6, 3, 12], "bay marker", tag="stand", trigger=True),
        box("Hurdle", [9 * side, 0.75, (stop_z + end_z) / 2], [2, 1.5, 2], "hurdle", tag="Hurdle"),
    ])


def tanker_level(k):
    end_z = 70 + 10 * k
    base = f"OilLevels/O{k + 1}"
    route = [
        marker("End Point", [0, 0.1, end_z], "end marker",
               extra=[comp("end_point", pasngerdrop=f"{base}/Delivered")]),
        obj("Delivered", active=False),
        box("Water", [18, 0.5, end_z / 2], [10, 2, 20], "water", tag="isfailed", trigger=True),
    ]
    # The level start hides the driving interface in the tanker mode; level 1's depot opening
    # gives it back, every later level a short look down the route from above.
    return obj(f"O{k + 1}", active=False, children=route + ([tanker_opening(k, base, end_z)] if k else []))


def tanker_opening(k, base, end_z):
    # A camera that flies from behind the truck up over the road, the end point in view, drawn over
    # the driving camera (a higher depth) for four seconds.
    return obj("Opening", comps=[comp("level9CutSceneFirst", dummyCam=f"{base}/Opening/Shot",
                                      gameplayCanvas="Canvas/Gameplay canvas", mainCanvas="Canvas/Driving controls",
                                      level9=base, level9CutScene=f"{base}/Opening")],
               children=[obj("Shot", pos=[6, 6, -18], comps=[comp("Camera", depth=1),
                                                               comp("flyOver", to=[0, 34, end_z * 0.35],
                                                                    lookAt_=f"{base}/End Point", duration=4)]),
                         caption(f"Deliver the fuel {end_z} m down the road")])


def caption(text):
    # A line of text over an opening's shots, on a canvas of its own (the level's canvas is hidden).
    return obj("Titles", comps=[comp("Canvas")], children=[label("Caption", text, (0.5, 0.2), (0, 0), (1200, 70), 44)])


def road():
    parts = [obj("Asphalt", pos=[0, 0.01, 200], scale=[10, 0.02, 440], comps=[comp("Renderer", mesh="cube", materials=["asphalt"])])]
    for i in range(0, 440, 12):
        parts.append(obj(f"Stripe {i // 12}", pos=[0, 0.03, i], scale=[0.25, 0.02, 5],
                         comps=[comp("Renderer", mesh="cube", materials=["stripe"])]))
    for i in range(0, 400, 40):
        for side in (-1, 1):
            parts.append(obj(f"Building {i // 40}{'L' if side < 0 else 'R'}", pos=[side * (22 + (i % 3) * 4), 6 + (i % 5) * 2, i],
                             scale=[10, 12 + (i % 5) * 4, 14], comps=[comp("BoxCollider", size=[1, 1, 1]),
                                                                      comp("Renderer", mesh="cube", materials=["building"])]))
    return obj("City", children=parts)


def canvas():
    rewards = [100 + 20 * k for k in range(LEVELS)]
    bonus = [50 + 10 * k for k in range(LEVELS)]
    top = (0.5, 1.0)
    return obj("Canvas", comps=[comp("Canvas")], children=[
        label("Level text", "", (0.0, 1.0), (140, -50), (200, 60)),
        label("Coins", "", (1.0, 1.0), (-160, -50), (260, 60), extra=[comp("coinsHandler", coinText="Canvas/Coins")]),
        obj("Parking", active=False, comps=[rect((0.5, 0.85), (0, 0), (400, 24)),
                                            comp("Image", fillAmount=0, color={"r": 1, "g": 0.8, "b": 0.1, "a": 1})]),
        label("Thumbs up", "Parked!", (0.5, 0.75), (0, 0), active=False),
        label("Heart", "Thank you!", (0.5, 0.7), (0, 0), active=False),
        obj("Confetti", active=False),
        # The countdown belongs to the gameplay overlay: while an opening hides the overlay the
        # timer is inactive and holds.
        obj("Gameplay canvas", children=[
            label("Timer", "", top, (0, -50), (240, 60), 44,
                  extra=[comp("TimeController", timeTM="Canvas/Gameplay canvas/Timer",
                              timeToCompleteLevel=[120.0 + 5 * k for k in range(LEVELS)])]),
            button("Pause", "Pause", [call("Canvas/Gameplay canvas/Pause", "pauseHandler", "pause_game")],
                   (1.0, 1.0), (-160, -130), (200, 70),
                   extra=[comp("pauseHandler", pause_panel="Canvas/Pause panel", hideOnPause=["Canvas/Driving controls"])]),
            button("Switch Camera", "Camera", [call("Canvas/Gameplay canvas/Switch Camera", "SwithCamras", "switch_Camera")],
                   (1.0, 0.0), (-160, 220), (200, 70), extra=[comp("SwithCamras")]),
        ]),
        obj("Driving controls", children=[label("Hint", "W/S drive  A/D steer  Space brake", (0.5, 0.0), (0, 40), (900, 50), 28)]),
        obj("Success panel", active=False, comps=[rect((0.5, 0.5), (0, 0), (900, 640)),
                                                  comp("Image", color={"r": 0.1, "g": 0.3, "b": 0.1, "a": 0.9}),
                                                  comp("ShowAds", banner=True, banner_pos="Bottom", interstitial=True)], children=[
            label("Title", "Level complete!", (0.5, 0.5), (0, 240), (700, 80), 54),
            label("Earning", "", (0.5, 0.5), (0, 140)),
            label("Time bonus", "", (0.5, 0.5), (0, 80)),
            label("Total", "", (0.5, 0.5), (0, 20),
                  extra=[comp("completeReward", earning="Canvas/Success panel/Earning", time="Canvas/Success panel/Time bonus",
                              totalCoins="Canvas/Success panel/Total", earninga=rewards, timea=bonus)]),
            button("Next", "Next", [call("Game", "GameManager", "next_level")], (0.5, 0.5), (0, -100)),
            button("Restart", "Restart", [call("Game", "GameManager", "restart_level")], (0.5, 0.5), (-340, -220)),
            button("Home", "Home", [call("Game", "GameManager", "home_")], (0.5, 0.5), (340, -220)),
        ]),
        obj("Fail panel", active=False, comps=[rect((0.5, 0.5), (0, 0), (900, 500)),
                                               comp("Image", color={"r": 0.35, "g": 0.08, "b": 0.08, "a": 0.9}),
                                               comp("ShowAds", banner=True, banner_pos="Bottom", interstitial=True)], children=[
            label("Title", "Level failed", (0.5, 0.5), (0, 160), (700, 80), 54),
            button("Restart", "Restart", [call("Game", "GameManager", "restart_level")], (0.5, 0.5), (-200, -80)),
            button("Home", "Home", [call("Game", "GameManager", "home_")], (0.5, 0.5), (200, -80)),
        ]),
        obj("Pause panel", active=False, comps=[rect((0.5, 0.5), (0, 0), (900, 500)),
                                                comp("Image", color={"r": 0.1, "g": 0.1, "b": 0.2, "a": 0.9})],
            children=[
                label("Title", "Paused", (0.5, 0.5), (0, 160), (700, 80), 54),
                button("Resume", "Resume", [call("Game", "GameManager", "resume_"),
                                            call("Canvas/Gameplay canvas/Pause", "pauseHandler", "resume_game")],
                       (0.5, 0.5), (-200, -80)),
                button("Home", "Home", [call("Game", "GameManager", "home_")], (0.5, 0.5), (200, -80)),
            ]),
        loading("Restart loading", LEVEL_INDEX),
        loading("Home loading", MENU_INDEX),
        loading("Next loading", LEVEL_INDEX),
    ])


def opening():
    # The tankers' first level opens with four camera shots of the depot, then hands over.
    shots = [obj(f"Shot {i + 1}", active=(i == 0), pos=[12 - 8 * i, 6 + i, -20 + 10 * i], rot=[15, -30 + 20 * i, 0],
                 comps=[comp("Camera", depth=1)]) for i in range(4)]
    return obj("Opening cut-scene", active=False,
               comps=[comp("firstCutSceneManager", firstStepObjects=["Opening cut-scene/Shot 1"],
                           secondStepObjects=["Opening cut-scene/Shot 2"], thirdStepObjects=["Opening cut-scene/Shot 3"],
                           forthStepObjects=["Opening cut-scene/Shot 4"])],
               children=shots + [caption("The depot")])


# Cargo mode (mode 2) and free mode (mode 4) have routes of their own, five each, on the same road.
# A cargo level is a run to a trailer waiting at its coupling point: touching it couples the
# trailer to the cargo rig's tractor, which then delivers it to the level's end point. A free
# drive has no countdown and ends at its end point.
CARGO_LEVELS = 5
CARGO_TRAILERS = [(-2.5, 60), (2.5, 85), (-2.5, 115), (2.5, 150), (0, 190)]  # (x, z) of each trailer
FREE_DRIVES = 5
FREE_ENDS = [(0, 90), (-2.5, 150), (2.5, 210), (-2.5, 280), (0, 360)]        # (x, z) of each end point


def cargo_level(k):
    x, z = CARGO_TRAILERS[k]
    base = f"CargoLevels/C{k + 1}"
    end_z = z - 45 - 5 * k
    cones = [box(f"Cone {i + 1}", [x + side * 4.5, 0.4, z - 14 - 9 * i], [0.6, 0.8, 0.6], "hurdle")
             for i, side in enumerate((-1, 1, -1)[:1 + k % 3])]
    return obj(f"C{k + 1}", active=False, children=[cargo_trailer(base, x, z)] + cones + [
        marker("End Point", [x, 0.1, end_z], "end marker", active=False,
               extra=[comp("end_point", pasngerdrop=f"{base}/Delivered")]),
        obj("Delivered", active=False)])


TRAILER = ([2.55, 2.9, 12], 2.55, [-3.4, -4.7], 1.05, 0.5)  # as presets.cpp's "cargo trailer"
KINGPIN = [0, 1.1, 4.5]                                     # in the trailer's frame
FIFTH_WHEEL = [0, 1.1, -1.2]                                # in the tractor's frame


def cargo_trailer(base, x, z):
    # A box semi-trailer on its landing legs, its nose towards the truck's start (the trucks come
    # up the road), with the coupling point in front of its kingpin. Coupled, it follows the
    # tractor on a hinge at the kingpin; it is to be delivered to the level's end point.
    size, lift, axles, half_track, radius = TRAILER
    point_pos, point_scale = [0, 0.1 - 0.6, KINGPIN[2] + 2.5], [3.4, 0.2, 4]
    return obj("Trailer", pos=[x, 0.6, z], rot=[0, 180, 0], comps=[
        comp("RigidBody", mass=8000, angularDrag=0.1),
        comp("BoxCollider", size=size, center=[0, lift, 0]),
        # The landing legs' feet, a little above the wheels' reach, hold the nose up.
        comp("BoxCollider", size=[2.1, 1.35, 0.4], center=[0, 0.425, KINGPIN[2] - 1.3]),
        comp("CarController", model="cargo trailer", controllable=False),
        comp("VehicleLook", model="cargo trailer"),
        comp("Joint", anchor=KINGPIN, yawLimit=80),
        comp("trailer_delivery", endPoint=f"{base}/End Point")],
        children=[obj("Body", comps=[comp("Renderer", mesh="cargo trailer body",
                                          materials=["trailer", "truck1 accent", "vehicle trim", "vehicle metal"])])]
        + lamps("cargo trailer", head=False) + wheels(axles, half_track, radius) + [
            obj("Coupling point", tag="connecter", pos=point_pos, scale=point_scale,
                comps=[comp("BoxCollider", isTrigger=True, size=[1, 4 / point_scale[1], 1]),
                       comp("Renderer", mesh="cube", materials=["bay marker"])])])


def free_drive(k):
    x, z = FREE_ENDS[k]
    base = f"FreeDrives/F{k + 1}"
    flag_pos, flag_scale = unscaled((6, 0.2, 6), [4, 2, 0], [0.3, 4, 0.3])
    return obj(f"F{k + 1}", active=False, children=[
        marker("End Point", [x, 0.1, z], "end marker", extra=[comp("end_point", pasngerdrop=f"{base}/Arrived")],
               children=[obj("Flag", pos=flag_pos, scale=flag_scale, comps=[comp("Renderer", mesh="cylinder", materials=["sign"])])]),
        obj("Arrived", active=False),
    ])


def cargo_rig():
    # What the truck becomes at the coupling point: a tractor unit, whose fifth wheel takes the
    # level's trailer on its kingpin. Held still by the coupling for a moment, then driven to the
    # level's end point with the trailer behind.
    model = "cargo tractor"
    size, lift, axles, half_track, radius = ([2.5, 3.0, 6.2], 1.7, [1.9, -1.6], 1.05, 0.55)
    eye = [-size[0] / 2 + 0.75, 2.45, size[2] / 2 - 0.95]
    riders = [obj(f"R{i + 1}", active=False) for i in range(LEVELS)]
    return obj("Cargo rig", active=False, tag="Player", comps=[
        comp("RigidBody", mass=9000, isKinematic=True, angularDrag=0.1),
        comp("BoxCollider", size=size, center=[0, lift, 0]),
        comp("CarController", model=model),
        comp("VehicleLook", model=model),
        comp("AudioSource", clip="crash", playOnAwake=False),
        comp("collision_manager", rccCanvas="Canvas/Driving controls", looseSound="Vehicles/Cargo rig",
             pickedObjects=[f"Vehicles/Cargo rig/Riders/R{i + 1}" for i in range(LEVELS)]),
        comp("Camera_Manager", player_Cameras=["Camera rig", "Vehicles/Cargo rig/Inside Camera"])], children=[
        obj("Body", comps=[comp("Renderer", mesh=f"{model} body",
                                materials=["truck_body", "truck1 accent", "vehicle trim", "vehicle metal"])]),
        obj("Glass", tag="Glass", comps=[comp("Renderer", mesh=f"{model} glass", materials=["glass"] * 3)])]
        + lamps(model) + [obj("Inside Camera", pos=eye, comps=[comp("Camera", enabled=False)]), cockpit(model, eye),
                          obj("Riders", children=riders)] + wheels(axles, half_track, radius))


def add_cargo_and_free(scene):
    # Adds the cargo levels, the free drives, their start points and the coupled rig to the scene
    # that main() built, and wires them into the level controller and the trucks.
    objects = {o["name"]: o for o in scene["objects"]}
    objects["Starts"]["children"] += [obj(f"CS{k + 1}", pos=[0, 0.6, 0]) for k in range(CARGO_LEVELS)] + \
                                     [obj(f"FS{k + 1}", pos=[0, 0.6, 0]) for k in range(FREE_DRIVES)]
    at = scene["objects"].index(objects["Starts"])
    scene["objects"][at:at] = [obj("CargoLevels", children=[cargo_level(k) for k in range(CARGO_LEVELS)]),
                               obj("FreeDrives", children=[free_drive(k) for k in range(FREE_DRIVES)])]
    gm = next(c for c in objects["Game"]["components"] if c["type"] == "GameManager")
    gm["fields"].update(levelsCargo=[f"CargoLevels/C{k + 1}" for k in range(CARGO_LEVELS)],
                        position_Taxi_Cargo=[f"Starts/CS{k + 1}" for k in range(CARGO_LEVELS)],
                        levelsFree=[f"FreeDrives/F{k + 1}" for k in range(FREE_DRIVES)],
                        position_Taxi_Free=[f"Starts/FS{k + 1}" for k in range(FREE_DRIVES)])
    vehicles = objects["Vehicles"]["children"]
    for truck in (v for v in vehicles if v["name"] in TRUCKS):
        cm = next(c for c in truck["components"] if c["type"] == "collision_manager")
        cm["fields"].update(trailer="Vehicles/Cargo rig", onlyTruck=f"Vehicles/{truck['name']}")
    vehicles.append(cargo_rig())
    scene["description"] += "; five cargo levels and five free drives"


def main():
    starts = [obj(f"S{k + 1}", pos=[0, 0.6, 0]) for k in range(LEVELS)]
    oil_starts = [obj(f"OS{k + 1}", pos=[0, 0.6, 0]) for k in range(LEVELS)]
    gm = comp("GameManager",
              ParkingImage="Canvas/Parking", rcc_cam="Camera rig", thumbsup_="Canvas/Thumbs up", heart_="Canvas/Heart",
              success_panel="Canvas/Success panel", fail_panel="Canvas/Fail panel",
              restart_loading="Canvas/Restart loading", home_loading="Canvas/Home loading",
              rcc_canvas_="Canvas/Driving controls", pause_panel="Canvas/Pause panel", next_loading="Canvas/Next loading",
              levels=[f"Levels/L{k + 1}" for k in range(LEVELS)], levelsOil=[f"OilLevels/O{k + 1}" for k in range(LEVELS)],
              confetti_part="Canvas/Confetti", My_Taxi=[f"Vehicles/{b}" for b in BUSES],
              My_Taxi_Oil=[f"Vehicles/{t}" for t in TRUCKS], truck_Single="Vehicles/Depot truck",
              position_Taxi=[f"Starts/S{k + 1}" for k in range(LEVELS)],
              position_Taxi_Oil=[f"Starts/OS{k + 1}" for k in range(LEVELS)],
              levelText="Canvas/Level text", timer="Canvas/Gameplay canvas/Timer", gameplayCanvas="Canvas/Gameplay canvas",
              rccCanvas="Canvas/Driving controls", firstLevelCut="Opening cut-scene")
    depot = vehicle("Depot truck", True)
    depot["components"] = [c if c["type"] != "collision_manager" else
                           comp("collision_manager", rccCanvas="Canvas/Driving controls", looseSound="Vehicles/Depot truck",
                                pickedObjects=[f"Vehicles/Depot truck/Riders/R{i + 1}" for i in range(LEVELS)])
                           for c in depot["components"]]
    depot["components"] = [c if c["type"] != "Camera_Manager" else
                           comp("Camera_Manager", player_Cameras=["Camera rig", "Vehicles/Depot truck/Inside Camera"])
                           for c in depot["components"]]
    scene = {
        "description": "the level scene: fifteen passenger routes and fifteen tanker routes; written by scenes/tools/make_level_scene.py",
        "objects": [
            obj("Game", comps=[gm]),
            # Preloads an interstitial for the level's end panels.
            obj("Ads", comps=[comp("Load_ads", ad_load_first=True)]),
            # An 800 m square: the object's scale sizes both the box and its mesh.
            obj("Ground", tag="Ground", pos=[0, -0.5, 150], scale=[800, 1, 800],
                comps=[comp("BoxCollider", size=[1, 1, 1]), comp("Renderer", mesh="cube", materials=["grass"])]),
            road(),
            obj("Sun", rot=[50, -30, 0]),
            obj("Levels", children=[passenger_level(k) for k in range(LEVELS)]),
            obj("OilLevels", children=[tanker_level(k) for k in range(LEVELS)]),
            obj("Starts", children=starts + oil_starts),
            obj("Vehicles", children=[vehicle(b, False) for b in BUSES] + [vehicle(t, True) for t in TRUCKS] + [depot]),
            # The driving camera is the scene's main camera: slot 0 of every vehicle's camera cycle.
            obj("Camera rig", tag="MainCamera", pos=[0, 5, -12], comps=[comp("FollowCamera", target="Vehicles/bus1", distance=15, height=6,
                                                                                lookHeight=1.5),
                                                      comp("rotate_", enabled=False, factor_=30), comp("Camera")]),
            opening(),
            canvas(),
        ],
    }
    add_cargo_and_free(scene)
    out = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "level.json")
    with open(out, "w") as f:
        f.write("// Generated by scenes/tools/make_level_scene.py: edit the script's tables and run it again.\n")
        json.dump(scene, f, indent=1)
        f.write("\n")


if __name__ == "__main__":
    main()
