#!/usr/bin/env python3
"""Writes scenes/level.json, the level scene every mode plays in.

The level scene holds the city (scenes/city.json, built once at the scene's root) and, in it,
fifteen passenger routes (stops at the city's bus bays, then an end point), fifteen tanker routes,
five cargo levels (a trailer to couple at the yard and deliver) and five free drives (a start and
an end point at named places, no countdown); the bus fleet and the truck fleet in the vehicle
screens' order, the opening cut-scene of the tankers' first level, the driving camera, and the
level's panels (success with the level reward, failure, pause) with their loading screens. The
passenger, cargo and free levels are laid out on the city's lanes by city_levels.py, the tanker
runs by tanker_levels.py (each also writes its level table in docs/levels.md); edit the tables
there or here and run this script again (it rewrites the file). The colours of the materials it names are in scenes/materials.json;
`cityhaul play --level MODE:LEVEL` shows a level at once.
"""
import json
import os

import tanker_levels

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
    return obj(name, active=False, comps=[comp("RectPlacement", anchorMin=[0, 0, 0], anchorMax=[1, 1, 0], size=[0, 0, 0]),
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


INSIDE_PITCH = 9  # degrees the inside camera looks down: the road ahead, the dials and the wheel's rim


def inside_camera(eye):
    return obj("Inside Camera", pos=eye, rot=[INSIDE_PITCH, 0, 0], comps=[comp("Camera", enabled=False)])


def cockpit(model, eye):
    # Dashboard and windscreen frame, the steering wheel (tilted towards the driver), the speed and
    # rev dials' needles and a row of gear lamps, all in front of the inside camera.
    x, y, z = eye
    dial = [x - 0.11, y - 0.42, z + 0.78 - 0.012]
    gears = [obj(f"Gear {g}", pos=[x - 0.2 + 0.06 * i, y - 0.56, z + 0.8], scale=[0.04, 0.03, 0.01],
                 comps=[comp("Renderer", mesh="cube", materials=["gear lamp off"], castShadows=False)])
             for i, g in enumerate(["R"] + [str(n + 1) for n in range(GEARS)])]
    return obj("Cockpit", comps=[comp("Renderer", mesh=f"{model} cockpit", materials=["dashboard", "cockpit trim", "dial face"])],
               children=[obj("Steering wheel", pos=[x, y - 0.47, z + 0.6], rot=[50, 0, 0],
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
            comp("AudioSource", clip="crash", playOnAwake=False), comp("CrashRumble"),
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
        inside_camera(eye),
        cockpit(model, eye),
        obj("Riders", children=riders)] + wheels(axles, half_track, radius))


def caption(text):
    # A line of text over an opening's shots, on a canvas of its own (the level's canvas is hidden),
    # on a dark band so that it reads over white tanks and snow as well as over the road.
    return obj("Titles", comps=[comp("Canvas")], children=[
        image("Band", (0.5, 0.2), (0, 0), (1240, 80), {"r": 0.05, "g": 0.07, "b": 0.1, "a": 0.6}),
        label("Caption", text, (0.5, 0.2), (0, 0), (1200, 70), 44)])


def canvas():
    rewards = [100 + 20 * k for k in range(LEVELS)]
    bonus = [50 + 10 * k for k in range(LEVELS)]
    top = (0.5, 1.0)
    return obj("Canvas", comps=[comp("Canvas", screenMatchMode="Expand", minimumWidth=1100)], children=[
        label("Level text", "", (0.0, 1.0), (140, -50), (200, 60)),
        label("Coins", "", (1.0, 1.0), (-160, -50), (260, 60), extra=[comp("coinsHandler", coinText="Canvas/Coins")]),
        # The parking gauge and its label, low in the middle, between the wheel and the pedals and
        # clear of the boarding ring and the objective's box.
        obj("Parking", active=False, comps=[rect((0.5, 0.0), (0, 150), (400, 24)),
                                            comp("Image", fillAmount=0, color={"r": 1, "g": 0.8, "b": 0.1, "a": 1})],
            children=parking_label()),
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
                   (1.0, 1.0), (-160, -220), (200, 70), extra=[comp("SwithCamras")]),
        ]),
        driving_controls(),
        driving_hud(),
        level_card(),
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


WHITE = {"r": 1, "g": 1, "b": 1, "a": 1}
HUD_BACK = {"r": 0.06, "g": 0.08, "b": 0.12, "a": 0.72}
HUD_GOLD = {"r": 1, "g": 0.8, "b": 0.15, "a": 1}


def text(name, value, anchor, offset, size, font, color=WHITE, active=True, extra=None):
    return obj(name, active=active, comps=[rect(anchor, offset, size), comp("Text", text=value, fontSize=font, color=color)] + (extra or []))


def image(name, anchor, offset, size, color, sprite=None, active=True, extra=None, children=None, **fields):
    fields = dict(fields, color=color)
    if sprite:
        fields["sprite"] = sprite
    return obj(name, active=active, comps=[rect(anchor, offset, size), comp("Image", **fields)] + (extra or []), children=children)


def parking_label():
    # What the yellow bar is: the share of the parking done while the bus stands in the bay.
    return [text("Label", "Parking 0%", (0.5, 0.5), (0, 36), (400, 40), 30)]


def driving_hud():
    # The driving HUD: speedometer (top left), the next objective with its pointer and distance
    # (top centre), the fuel gauge of tanker runs (under the speedometer), the boarding ring at a
    # stop (centre). DrivingHud keeps it up to date and out of the way of panels and openings.
    base = "Canvas/Driving HUD"
    c = (0.5, 0.5)
    speedo = image("Speedometer", (0.0, 1.0), (180, -170), (320, 150), HUD_BACK, children=[
        text("Speed", "0", c, (-55, 12), (170, 90), 72),
        text("Unit", "km/h", c, (-55, -42), (170, 36), 26),
        image("Gear box", c, (95, 20), (84, 84), HUD_GOLD, sprite="circle",
              children=[text("Gear", "1", c, (0, 0), (84, 84), 44, color={"r": 0.1, "g": 0.1, "b": 0.12, "a": 1})]),
        text("Gear label", "GEAR", c, (95, -42), (110, 30), 22),
        image("Rpm track", c, (0, -66), (290, 12), {"r": 1, "g": 1, "b": 1, "a": 0.18}),
        image("Rpm", c, (0, -66), (290, 12), {"r": 1, "g": 0.45, "b": 0.2, "a": 1}, fillAmount=0),
    ])
    dots = [image(f"Dot {i + 1}", c, (0, 0), (14 + 8 * i, 14 + 8 * i), HUD_GOLD, sprite="circle") for i in range(4)]
    pointer = image("Objective", (0.5, 1.0), (0, -205), (330, 230), HUD_BACK, children=[
        text("Goal", "", c, (0, 85), (320, 44), 32),
        image("Dial", c, (-70, -15), (130, 130), {"r": 1, "g": 1, "b": 1, "a": 0.35}, sprite="ring",
              children=[image("Centre", c, (0, 0), (16, 16), WHITE, sprite="circle")] + dots),
        text("Distance", "", c, (80, -15), (150, 60), 40),
    ])
    fuel = image("Fuel", (0.0, 1.0), (180, -285), (320, 60), HUD_BACK, active=False, children=[
        text("Label", "FUEL", c, (-112, 0), (80, 40), 26),
        image("Track", c, (40, 0), (210, 22), {"r": 1, "g": 1, "b": 1, "a": 0.18}),
        image("Bar", c, (40, 0), (210, 22), {"r": 0.25, "g": 0.85, "b": 0.35, "a": 1}),
    ])
    boarding = obj("Boarding", active=False, comps=[rect(c, (0, 60), (200, 240))], children=[
        image("Back", c, (0, 20), (190, 190), HUD_BACK, sprite="circle"),
        image("Ring", c, (0, 20), (170, 170), {"r": 0.3, "g": 0.9, "b": 0.45, "a": 1}, sprite="ring",
              fillMethod="Radial360", fillAmount=0),
        text("Label", "Boarding", c, (0, 20), (160, 40), 28),
    ])
    hud = comp("DrivingHud", speed=f"{base}/Speedometer/Speed", speedUnit=f"{base}/Speedometer/Unit",
               gear=f"{base}/Speedometer/Gear box/Gear", rpm=f"{base}/Speedometer/Rpm", maxRpm=2600,
               arrow=[f"{base}/Objective/Dial/Dot {i + 1}" for i in range(4)], arrowRadius=52,
               distance=f"{base}/Objective/Distance", objective=f"{base}/Objective/Goal",
               boarding=f"{base}/Boarding", boardingRing=f"{base}/Boarding/Ring",
               parking="Canvas/Parking", parkingText="Canvas/Parking/Label",
               fuel=f"{base}/Fuel", fuelBar=f"{base}/Fuel/Bar", timer="Canvas/Gameplay canvas/Timer",
               card="Canvas/Level card", cardText="Canvas/Level card/Text",
               hudParts=[f"{base}/Speedometer", f"{base}/Objective", f"{base}/Boarding"],
               panels=["Canvas/Success panel", "Canvas/Fail panel", "Canvas/Pause panel"],
               gameplay="Canvas/Gameplay canvas", drivingControls="Canvas/Driving controls")
    return obj("Driving HUD", comps=[hud], children=[speedo, pointer, fuel, boarding])


def level_card():
    # What the level asks, for the first seconds of driving ("Level 3: pick up at one stop in 2:10").
    return image("Level card", (0.5, 0.5), (0, 170), (1040, 100), {"r": 0.06, "g": 0.08, "b": 0.12, "a": 0.85}, active=False,
                 children=[text("Text", "", (0.5, 0.5), (0, 0), (1000, 90), 42)])


def coin(name, offset, size=40, anchor=(0.5, 0.5)):
    # A gold coin: a disc with a darker rim ring.
    return image(name, anchor, offset, (size, size), HUD_GOLD, sprite="circle",
                 children=[image("Rim", (0.5, 0.5), (0, 0), (size * 0.72, size * 0.72), {"r": 0.85, "g": 0.55, "b": 0.05, "a": 1},
                                 sprite="ring")])


def add_result_details(scene):
    # The result panels in words and coins: the success panel's reward, time bonus, completion
    # bonus and total (what the balance gained) with coins beside them, the balance after it, and
    # the stars the time left earned; the fail panel's reason. The HUD's balance gets its coin.
    canvas_ = next(o for o in scene["objects"] if o["name"] == "Canvas")
    parts = {o["name"]: o for o in canvas_["children"]}
    parts["Coins"]["children"] = parts["Coins"].get("children", []) + [coin("Coin", (-70, 0), 44)]
    win = parts["Success panel"]
    win_rect = next(c for c in win["components"] if c["type"] == "RectPlacement")
    win_rect["fields"]["size"] = [1060, 920, 0]
    rows = {o["name"]: o for o in win["children"]}

    def place(o, offset, size, font=None):
        r = next(c for c in o["components"] if c["type"] == "RectPlacement")
        r["fields"]["offset"] = [offset[0], offset[1], 0]
        r["fields"]["size"] = [size[0], size[1], 0]
        if font:
            next(c for c in o["components"] if c["type"] == "Text")["fields"]["fontSize"] = font

    c = (0.5, 0.5)
    place(rows["Title"], (0, 330), (900, 80), 56)
    stars = obj("Stars", comps=[rect(c, (0, 205), (420, 150)),
                                comp("LevelStars", stars=[f"Canvas/Success panel/Stars/Star {i + 1}" for i in range(3)],
                                     caption="Canvas/Success panel/Stars/Time left", timer="Canvas/Gameplay canvas/Timer")],
                children=[image(f"Star {i + 1}", c, (x, y), (d, d), HUD_GOLD, sprite="star")
                          for i, (x, y, d) in enumerate([(-125, 10, 100), (0, 25, 124), (125, 10, 100)])] +
                         [text("Time left", "", c, (0, -70), (400, 40), 28)])
    grey = {"r": 0.85, "g": 0.9, "b": 0.85, "a": 1}
    figures = [("Reward", "Earning", 90), ("Time bonus", "Time bonus", 35), ("Completion bonus", None, -20)]
    added = [stars]
    for caption_, value, y in figures:
        added.append(text(f"{caption_} caption", caption_, c, (-150, y), (420, 50), 34, color=grey))
        added.append(coin(f"{caption_} coin", (150, y), 40))
        if value:
            place(rows[value], (260, y), (180, 50), 36)
    # The completion coins the level controller pays (GameManager::kCompletionCoins).
    added.append(text("Completion bonus", "200", c, (260, -20), (180, 50), 36))
    added.append(image("Rule", c, (0, -58), (640, 3), {"r": 1, "g": 1, "b": 1, "a": 0.5}))
    added.append(text("Total caption", "Total", c, (-150, -100), (420, 60), 42, color=HUD_GOLD))
    added.append(coin("Total coin", (150, -100), 48))
    place(rows["Total"], (260, -100), (180, 60), 44)
    reward = next(c_ for c_ in rows["Total"]["components"] if c_["type"] == "completeReward")
    reward["fields"].update(totalCoins="Canvas/Success panel/Balance/Value", levelTotal="Canvas/Success panel/Total")
    next(c_ for c_ in rows["Total"]["components"] if c_["type"] == "Text")["fields"]["color"] = HUD_GOLD
    added.append(obj("Balance", comps=[rect(c, (0, -170), (600, 50))], children=[
        text("Caption", "Balance", c, (-130, 0), (300, 44), 30, color=grey),
        coin("Coin", (50, 0), 34),
        text("Value", "", c, (160, 0), (180, 44), 30, extra=[comp("coinsHandler", coinText="Canvas/Success panel/Balance/Value")])]))
    for name, x in (("Restart", -340), ("Next", 0), ("Home", 340)):
        next(c_ for c_ in rows[name]["components"] if c_["type"] == "RectPlacement")["fields"]["offset"] = [x, -370, 0]
    # The double-reward offer and its "no video" line sit between the balance and the buttons.
    if "Double reward" in rows:
        place(rows["Double reward"], (0, -255), (380, 64))
        place(rows["No video"], (0, -305), (800, 36))
    at = win["children"].index(rows["Title"]) + 1
    win["children"][at:at] = added

    lose = parts["Fail panel"]
    at = lose["children"].index(next(o for o in lose["children"] if o["name"] == "Title")) + 1
    lose["children"].insert(at, text("Reason", "", c, (0, 70), (800, 60), 40, color={"r": 1, "g": 0.85, "b": 0.4, "a": 1},
                                     extra=[comp("FailReason", reason="Canvas/Fail panel/Reason")]))


def add_camera_sensitivity(scene):
    # The chase camera swings behind the vehicle as quickly as the settings' camera sensitivity says.
    rig = next(o for o in scene["objects"] if o["name"] == "Camera rig")
    rig["components"].append(comp("CameraSensitivity"))


def driving_controls():
    # What drives the bus on screen, by the control type and scheme the settings chose: the key
    # hints for the keyboard; a steering wheel (bottom left) with an accelerator and a brake pedal
    # (bottom right); or four buttons. The keyboard and a gamepad drive with every scheme.
    base = "Canvas/Driving controls"
    white = {"r": 1, "g": 1, "b": 1, "a": 1}

    def held(name, text, role, anchor, offset, size, color, font=34):
        return obj(name, comps=[rect(anchor, offset, size), comp("Image", color=color), comp("TouchPedal", role=role)],
                   children=[obj("Label", comps=[rect((0.5, 0.5), (0, 0), size), comp("Text", text=text, fontSize=font, color=white)])])

    green = {"r": 0.18, "g": 0.62, "b": 0.3, "a": 0.85}
    red = {"r": 0.78, "g": 0.22, "b": 0.2, "a": 0.85}
    grey = {"r": 0.15, "g": 0.17, "b": 0.22, "a": 0.7}
    wheel = obj("Steering wheel", comps=[rect((0.0, 0.0), (250, 250), (380, 380)), comp("Image", sprite="ring", color={"r": 0.12, "g": 0.13, "b": 0.16, "a": 0.85}),
                                         comp("SteeringWheel", knob=f"{base}/Wheel and pedals/Steering wheel/Knob")],
                children=[obj("Hub", comps=[rect((0.5, 0.5), (0, 0), (130, 130)), comp("Image", sprite="circle", color={"r": 0.3, "g": 0.32, "b": 0.38, "a": 0.85})]),
                          obj("Knob", comps=[rect((0.5, 0.5), (0, 137), (64, 64)), comp("Image", sprite="circle", color={"r": 1, "g": 0.8, "b": 0.15, "a": 1})])])
    pedals = obj("Wheel and pedals", active=False, children=[
        wheel,
        held("Accelerator", "GAS", "Accelerate", (1.0, 0.0), (-140, 190), (160, 280), green),
        held("Brake", "BRAKE", "BrakeReverse", (1.0, 0.0), (-340, 150), (190, 200), red, 30),
    ])
    buttons = obj("Buttons", active=False, children=[
        held("Left", "<", "SteerLeft", (0.0, 0.0), (140, 140), (200, 200), grey, 72),
        held("Right", ">", "SteerRight", (0.0, 0.0), (370, 140), (200, 200), grey, 72),
        held("Gas", "GAS", "Accelerate", (1.0, 0.0), (-140, 160), (200, 240), green),
        held("Brake", "BRAKE", "BrakeReverse", (1.0, 0.0), (-370, 140), (200, 200), red, 30),
    ])
    keys = obj("Keys", children=[label("Hint", "W/S drive   A/D steer   Space brake   F1 controls", (0.5, 0.0), (0, 40), (1000, 50), 28)])
    return obj("Driving controls", comps=[comp("VehicleSettings"),
                                          comp("ControlScheme", keyboardControls=f"{base}/Keys", steeringWheelControls=f"{base}/Wheel and pedals",
                                               buttonControls=f"{base}/Buttons")],
               children=[keys, pedals, buttons])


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
        + lamps(model) + [inside_camera(eye), cockpit(model, eye),
                          obj("Riders", children=riders)] + wheels(axles, half_track, radius))


def add_cargo_and_free(scene):
    # Wires the cargo levels and the free drives (city_levels.build puts them in) into the level
    # controller and the trucks, and adds the coupled rig.
    objects = {o["name"]: o for o in scene["objects"]}
    cargo = len(find(scene, "CargoLevels")["children"])
    free = len(find(scene, "FreeDrives")["children"])
    gm = next(c for c in objects["Game"]["components"] if c["type"] == "GameManager")
    gm["fields"].update(levelsCargo=[f"CargoLevels/C{k + 1}" for k in range(cargo)],
                        position_Taxi_Cargo=[f"Starts/CS{k + 1}" for k in range(cargo)],
                        levelsFree=[f"FreeDrives/F{k + 1}" for k in range(free)],
                        position_Taxi_Free=[f"Starts/FS{k + 1}" for k in range(free)])
    vehicles = objects["Vehicles"]["children"]
    for truck in (v for v in vehicles if v["name"] in TRUCKS):
        cm = next(c for c in truck["components"] if c["type"] == "collision_manager")
        cm["fields"].update(trailer="Vehicles/Cargo rig", onlyTruck=f"Vehicles/{truck['name']}")
    vehicles.append(cargo_rig())
    scene["description"] += "; five cargo levels and five free drives"


def child(o, name):
    return next(c for c in o.get("children", []) if c["name"] == name)


def find(scene, path):
    # The object at a path of names from a root, as the scenes' references name it.
    first, *rest = path.split("/")
    o = next(r for r in scene["objects"] if r["name"] == first)
    for name in rest:
        o = child(o, name)
    return o


def replace_child(parent, name, new):
    kids = parent["children"]
    kids[kids.index(child(parent, name))] = new


def animated(name, states, pos=None, scale=None, mesh=None, material=None, active=True, extra=None, children=None):
    comps = [comp("Animator", states=states)]
    if mesh:
        comps.append(comp("Renderer", mesh=mesh, materials=[material]))
    return obj(name, active=active, pos=pos, scale=scale, comps=comps + (extra or []), children=children)


def bus_doors(scene):
    # Every bus has a front door on the kerb side that the Doors button opens; it closes by itself
    # after three seconds.
    for bus in (child(find(scene, "Vehicles"), b) for b in BUSES):
        path = f"Vehicles/{bus['name']}"
        door = obj("Door", pos=[1.28, 1.45, 3.6], scale=[0.06, 2.1, 1.3],
                   comps=[comp("Renderer", mesh="cube", materials=["door"]), comp("Animator", states=["open"]),
                          comp("AnimControl"), comp("animPose", openPosition=[1.45, 1.45, 2.2], seconds=0.5)])
        ui = obj("Door controls", comps=[comp("Canvas")], children=[
            button("Doors", "Doors", [call(f"{path}/Door", "AnimControl", "AnimPLay")], (1.0, 0.0), (-160, 420), (200, 70))])
        bus["children"] += [door, ui]


def walk(o, path=""):
    # Every object under `o` with its path.
    here = f"{path}/{o['name']}" if path else o["name"]
    yield o, here
    for c in o.get("children", []):
        yield from walk(c, here)


def has(o, type_):
    return any(c["type"] == type_ for c in o.get("components", []))


MAP_ICONS = [("pick_drop_point", "stop"), ("end_point", "end"), ("oilRefuel", "fuel"), ("cutSceneHandler", "end"),
             ("fallenTree", "hazard")]


def minimap(scene):
    # A map in the top-left corner of every level: a camera high above the vehicle looking straight
    # down glides after the vehicle's arrow (which turns with it), so the road ahead, the stops, the
    # end point and the other objectives show from above. The map canvas keeps the markers.
    for root in scene["objects"]:
        for o, path in walk(root):
            icon = next((i for t, i in MAP_ICONS if has(o, t)), "trailer" if o.get("tag") == "connecter" else None)
            if icon:
                o.setdefault("components", []).append(comp("MapMarker", icon=icon))
    arrow = obj("Map arrow", pos=[0, 60, 0], comps=[comp("miniMap")], children=[
        obj("Dot", rot=[90, 0, 0], scale=[5, 0.2, 5], comps=[comp("Renderer", mesh="cylinder", materials=["map arrow"])]),
        obj("Heading", pos=[0, 4.5, 0], scale=[1.6, 5, 0.4], comps=[comp("Renderer", mesh="cube", materials=["map arrow"])])])
    camera = obj("Map camera", pos=[0, 130, 0], rot=[90, 0, 0],
                 comps=[comp("Camera", depth=5, fieldOfView=60, viewport={"x": 0.012, "y": 0.3, "width": 0.2, "height": 0.34},
                             backgroundColor={"r": 0.3, "g": 0.5, "b": 0.25, "a": 1}),
                        comp("SmoothCamera2D", target="Minimap/Map arrow", dampTime=0.15, y=0.5, z=70)])
    frame = obj("Map canvas", comps=[comp("Canvas"), comp("MapCanvas", player=f"Vehicles/{BUSES[0]}", players=[f"Vehicles/{b}" for b in BUSES],
                                                       range=120)],
                children=[label("Map label", "MAP", (0.0, 0.64), (60, 18), (120, 30), 24)])
    scene["objects"].append(obj("Minimap", children=[arrow, camera, frame]))


def beacons(scene):
    # A turning diamond above every end point, seen from far down the road.
    for root in scene["objects"]:
        for o, path in walk(root):
            if not has(o, "end_point"):
                continue
            size = o["transform"].get("scale", [1, 1, 1])
            pos, scale = unscaled(size, [0, 5, 0], [1.4, 1.4, 1.4])
            o.setdefault("children", []).append(obj("Beacon", pos=pos, rot=[45, 0, 45], scale=scale,
                                                    comps=[comp("Renderer", mesh="cube", materials=["beacon"]),
                                                           comp("csRotate", YRotateSpeed=2)]))


def offers(scene):
    # The success panel offers the level reward once more for a rewarded ad; the fail panel shows one
    # of three house-ad placeholders, picked at random each time it appears.
    canvas_ = find(scene, "Canvas")
    success = child(canvas_, "Success panel")
    sp = "Canvas/Success panel"
    offer = button("Double reward", "2x coins (ad)", [call(f"{sp}/Double reward", "rewardOffer", "watch")], (0.5, 0.5), (0, -220),
                   extra=[comp("rewardOffer", onReward=[call(f"{sp}/Total", "completeReward", "DoubleReward")],
                               hideAfter=[f"{sp}/Double reward"], noVideo=f"{sp}/No video")])
    success["children"] += [offer, label("No video", "No video right now, try again later", (0.5, 0.5), (0, -290), (800, 40), 26,
                                         active=False)]
    fail = child(canvas_, "Fail panel")
    slot = "Canvas/Fail panel/Ad slot"
    houses = ["Ad (placeholder): Try the tanker runs!", "Ad (placeholder): New buses in the shop", "Ad (placeholder): Free drive is open"]
    fail["children"].append(obj("Ad slot", comps=[rect((0.5, 0.5), (0, -190), (820, 70)), comp("random_Ads", ads=[f"{slot}/House ad {i + 1}" for i in range(3)])],
                                children=[obj(f"House ad {i + 1}", active=False,
                                              comps=[rect((0.5, 0.5), (0, 0), (820, 70)),
                                                     comp("Image", color={"r": 0.9, "g": 0.9, "b": 0.9, "a": 0.95})],
                                              children=[obj("Text", comps=[rect((0.5, 0.5), (0, 0), (800, 60)),
                                                                            comp("Text", text=t, fontSize=30, color={"r": 0.1, "g": 0.1, "b": 0.1, "a": 1})])])
                                          for i, t in enumerate(houses)]))


def tip_card(scene):
    # A tip above the key hints at the start of every level; OK puts it away for the rest of the level.
    gameplay = child(find(scene, "Canvas"), "Gameplay canvas")
    card = "Canvas/Gameplay canvas/Tip"
    gameplay["children"].append(obj("Tip", comps=[rect((0.5, 0.0), (0, 495), (900, 64)),
                                                  comp("Image", color={"r": 0.05, "g": 0.1, "b": 0.2, "a": 0.75}),
                                                  comp("park_")],
                                    children=[obj("Text", comps=[rect((0.5, 0.5), (-70, 0), (740, 56)),
                                                                 comp("Text", text="Tip: follow the map to the marker and stop on it",
                                                                      fontSize=28, color={"r": 1, "g": 1, "b": 1, "a": 1}),
                                                                 comp("ModeText", lines=["", "", "Tip: drive past the trailer, stop, then reverse onto it"])]),
                                              button("OK", "OK", [call(card, "park_", "off_png")], (1.0, 0.5), (-70, 0),
                                                     size=(110, 52))]))


def main():
    import city_levels
    routes = city_levels.plan_all()
    starts = [obj(f"S{k + 1}", pos=[0, 0.6, 0]) for k in range(LEVELS)]
    oil_starts = tanker_levels.starts()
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
            # The city every level drives in (scenes/city.json): its ground, roads, buildings and
            # colliders, built when the scene loads.
            obj("City", comps=[comp("CityWorld", city="city.json", solidsInTileMesh=True)]),
            obj("Sun", rot=[50, -30, 0]),
            obj("Levels", children=[]),
            tanker_levels.oil_levels(),
            obj("Starts", children=starts + oil_starts),
            obj("Vehicles", children=[vehicle(b, False) for b in BUSES] + [vehicle(t, True) for t in TRUCKS] + [depot]),
            # The driving camera is the scene's main camera: slot 0 of every vehicle's camera cycle.
            obj("Camera rig", tag="MainCamera", pos=[0, 5, -12], comps=[comp("FollowCamera", target="Vehicles/bus1", distance=15, height=6,
                                                                                lookHeight=1.5),
                                                      comp("rotate_", enabled=False, factor_=30), comp("Camera")]),
            tanker_levels.first_opening(),
            canvas(),
        ],
    }
    city_levels.build(scene, routes)
    add_cargo_and_free(scene)
    tanker_levels.add_tanker_content(scene)
    bus_doors(scene)
    minimap(scene)
    beacons(scene)
    offers(scene)
    tip_card(scene)
    add_result_details(scene)
    add_camera_sensitivity(scene)
    out = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "level.json")
    with open(out, "w") as f:
        f.write("// Generated by scenes/tools/make_level_scene.py: edit the script's tables and run it again.\n")
        # A route's points, one to a line, would be most of the file: each route's points are
        # written on one line.
        routes_ = []
        for root in scene["objects"]:
            for o, _ in walk(root):
                for c in o.get("components", []):
                    if c["type"] == "LevelRoute":
                        routes_.append(c["fields"]["points"])
                        c["fields"]["points"] = f"@points {len(routes_) - 1}@"
        text_ = json.dumps(scene, indent=1)
        for i, points in enumerate(routes_):
            text_ = text_.replace(f'"@points {i}@"', json.dumps(points, separators=(",", ":")))
        f.write(text_)
        f.write("\n")
    city_levels.write_table(routes)


if __name__ == "__main__":
    main()
